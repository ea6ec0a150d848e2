/*
 * Shows the stock of one article per warehouse at a date and in a unit, with its costs, its lots
 * and third parties, and a box for editing the shelf location. The article and date arrive in
 * fields of fdm, are taken when the window opens and are kept as members; a change of unit or date
 * reads the list and the costs again. lea_existencias() is the single way the list is filled, and
 * it can add the rows of a second company. Most actions start from the selected row through
 * bodega_actual(), or leave values in fdm and fdmArt and open another window that reads them. The
 * quantities typed in the list go to the purchasing module through copie().
 */
#include "inventory/existencias.h"

#include "masterdata/fdmart.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/barlayout.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "platform/kit/leave.h"
#include "purchasing/fdmcmp.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSinAcceso = L("Acceso no permitido. Consulte con el administrador del sistema.");
const QString kFormato = QStringLiteral("#,###.00");
// Serves the own company and the stock company alike. That is why the rows of the second can be
// copied into the first by field name.
const QString kSql = QStringLiteral("SELECT * FROM EXISTENCIAS_COMPRAS(:ARTICULO, :FECHA, :UNIDAD)");

// The columns of the stock list: field, title, width, a figure ("#,###.00"), with a sum
// footer. The average cost of each warehouse is a figure that adds up to nothing: its
// footer stays blank.
struct Columna {
    // cifra gives the field four decimals and the display format, and suma adds the footer. The
    // average cost has the first without the second.
    const char *campo, *titulo;
    int ancho;
    bool cifra, suma;
};
// The order here is the order of the grid, and the names must match the columns of the procedure.
// CANTCOMPRAR is the exception: it exists in memory only, and the constructor tests for it by
// name.
constexpr Columna kColumnas[] = {
    {"SUCURSAL", "Agencia", 70, false, false},       {"BODEGA", "Bodega", 40, false, false},
    {"NOMBOD", "Bodega", 90, false, false},          {"STAND", "Stand", 50, false, false},
    {"EXISTENCIA", "Existencia", 60, true, true},    {"RESERVADO", "Reservado", 55, true, true},
    {"ORDENADO", "Ordenado", 55, true, true},        {"PROMEDIO", "Promedio", 60, true, false},
    {"VENTAMES", "Ventas mes", 60, true, true},      {"FECHACMP", "Ultima compra", 70, false, false},
    {"CANTCMP", "Ult.Cant.", 55, false, false},      {"DIAS", "Días D.", 40, false, false},
    {"SUGERIDO", "Sugerido", 55, true, true},        {"CANTCOMPRAR", "Cant.comprar", 65, true, true}};

// The figures copied from the stock company's rows (branch and warehouse name stay empty).
constexpr const char* kCopiados[] = {"BODEGA", "EXISTENCIA", "RESERVADO", "ORDENADO", "PROMEDIO", "DIAS", "SUGERIDO",
                                     "VENTAMES", "FECHACMP", "STAND", "CANTCMP"};

}  // namespace

// Lays out the whole window first and reads data only in the callback given to abra(). The lot,
// third party and stand boxes are built hidden and shown on demand.
TFExistencias::TFExistencias(QWidget* parent) : TMarco(parent, QStringLiteral("FExistencias"), L("Existencias")) {
    // Copied now, because the movement buttons of this window overwrite fdmArt->bodega_consulta
    // later and the highlighted row must not change with them.
    bodega_resaltada_ = fdmArt->bodega_consulta;
    imptos_incluidos_ = fdmcmp->imptos_incluidos == QLatin1String("S");
    // CARTERA has no rights of its own for this window and is checked against those of
    // FACTURACION.
    const QString modulo = fdm->modulo == QLatin1String("CARTERA") ? QStringLiteral("FACTURACION") : fdm->modulo;
    const bool consulta = fdm->valide_acceso(modulo, 4);
    // Right 5 counts only on top of right 4. A user who may not consult the stock does not see the
    // costs either.
    ver_costos_ = consulta && fdm->valide_acceso(modulo, 5);

    // ---- header: article, unit, VAT, date; cost boxes and price
    // In one row while the window is wide enough, the unit, VAT and date under the article
    // when it is not.
    auto* fila = new kit::BarLayout;
    EArticulo = caja(QStringLiteral("EArticulo"));
    EDescripcion = caja(QStringLiteral("EDescripcion"));
    CBUnidad = new QComboBox(this);
    CBUnidad->setObjectName(QStringLiteral("CBUnidad"));
    EIva = caja(QStringLiteral("EIva"));
    DTPFecha = new kit::DateBox(this);
    DTPFecha->setObjectName(QStringLiteral("DTPFecha"));
    auto* articulo = en_fila({new QLabel(L("Artículo:"), this), EArticulo, EDescripcion});
    articulo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fila->addWidget(articulo);
    fila->addWidget(en_fila({new QLabel(L("Unidad:"), this), CBUnidad}));
    fila->addWidget(en_fila({new QLabel(L("IVA:"), this), EIva}));
    fila->addWidget(en_fila({new QLabel(L("Fecha:"), this), DTPFecha}));
    cuerpo()->addLayout(fila);

    auto* costos = new kit::BarLayout;   // (in more rows where the window is narrower)
    EPromedio = caja(QStringLiteral("EPromedio"));
    EPromedioImp = caja(QStringLiteral("EPromedioImp"));
    EUltimo = caja(QStringLiteral("EUltimo"));
    EUltimoImp = caja(QStringLiteral("EUltimoImp"));
    EPrecio = caja(QStringLiteral("EPrecio"), true);
    EPrecio->setStyleSheet(QStringLiteral("background: yellow"));
    EPrecioImp = caja(QStringLiteral("EPrecioImp"));
    // The costs and the price are made for amounts of up to twelve figures; short of room
    // each keeps the figure it shows, whole.
    std::vector<QWidget*> de_costos;
    for (auto [texto, caja_] : {std::pair{"Costo promedio:", EPromedio}, {"Más impuestos:", EPromedioImp},
                                {"Ultimo costo:", EUltimo}, {"Más impuestos:", EUltimoImp},
                                {"Precio Unitario:", EPrecio}, {"Más impuestos:", EPrecioImp}}) {
        auto* etiqueta = new QLabel(L(texto), this);
        QWidget* par = en_fila({etiqueta, caja_});
        costos->addWidget(par);
        // The cast holds because caja() creates a kit::Box whatever it returns it as. It would
        // break if caja() made another kind of editor.
        kit::fitText(static_cast<kit::Box*>(caja_), QStringLiteral("999,999,999,999.99"));
        de_costos.push_back(par);
    }
    cuerpo()->addLayout(costos);
    // Label and box are hidden together through their shared row. salga_precio() later uses the
    // visibility of the price box to know that it does not apply.
    for (QWidget* w : de_costos)
        w->setVisible(ver_costos_);
    kit::onEditingFinished(EPrecio, this, [this] { acciones([this] { salga_precio(); }); });

    // ---- the stock list
    CExistencias = datos(QStringLiteral("CExistencias"), kSql);
    CExistencias->setPacketSize(0);
    // CANTCOMPRAR is skipped because the query does not return it; it is added as an in-memory
    // field below. The others get four decimals for storage, while the format shows two.
    for (const Columna& c : kColumnas)
        if (QLatin1String(c.campo) != QLatin1String("CANTCOMPRAR") && c.cifra)
            CExistencias->addDecimalField(L(c.campo), 4).setDisplayFormat(kFormato);
    CExistencias->addInMemoryField(QStringLiteral("CANTCOMPRAR"), ds::FieldType::Decimal).setDisplayFormat(kFormato);
    DBGridEh1 = rejilla(CExistencias, QStringLiteral("DBGridEh1"));
    for (const Columna& c : kColumnas) {
        kit::GridColumn& col = DBGridEh1->addColumn(L(c.campo), L(c.titulo), c.ancho);
        if (c.suma) col.setFooter(kit::FooterKind::Sum, kFormato);
        // The quantity to buy is the one column that takes input, and copie() reads it.
        if (QLatin1String(c.campo) != QLatin1String("CANTCOMPRAR")) col.setReadOnly();
    }
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setTitleClick(kit::TitleClick::LocalSort);
    DBGridEh1->setIncrementalSearch(true);
    DBGridEh1->setPopupEntries(0);
    // Marks the warehouse that the caller was working with. The comparison is by code, so an added
    // row of the stock company with the same code is marked too. With no warehouse given, no row
    // is.
    DBGridEh1->onRowStyle = [this](int fila_, kit::CellStyle& estilo) {
        if (bodega_resaltada_.isEmpty()) return;
        const int bodega = int(CExistencias->fieldNames().indexOf(QStringLiteral("BODEGA")));
        if (CExistencias->value(fila_, bodega).toString() != bodega_resaltada_) return;
        estilo.bold = true;
        estilo.background = QColor(Qt::yellow);
    };

    // ---- lots and third parties
    auto panel = [this](const QString& titulo, const QString& nombre, ds::ClientDataset*& d, kit::Grid*& g,
                        const QString& clase) {
        // Builds one detail box, its dataset and its grid. The dataset and grid parameters are
        // references to members, so the call also sets those members, and the columns can be added
        // afterwards.
        auto* caja_ = new QGroupBox(titulo, this);
        caja_->setObjectName(nombre);
        auto* v = new QVBoxLayout(caja_);
        // Created without a statement. vea_lotes() and vea_terceros() supply it each time they
        // open the box.
        d = datos(nombre + QStringLiteral("Datos"), {});
        g = rejilla(d, QStringLiteral("DBGrid") + nombre, {}, false);
        g->setPopupEntries(0);
        v->addWidget(g);
        auto* botones = new QHBoxLayout;
        botones->addWidget(navegador(d, QStringLiteral("Nav") + nombre, kit::NavMoves, false));
        auto* mov = new QPushButton(L("&Movimiento"), caja_);
        mov->setObjectName(QStringLiteral("BMov") + nombre);
        auto* cerrar = new QPushButton(L("Cerrar"), caja_);
        cerrar->setObjectName(QStringLiteral("BCerrar") + nombre);
        botones->addWidget(mov);
        botones->addWidget(cerrar);
        v->addLayout(botones);
        connect(cerrar, &QPushButton::clicked, this, [this, caja_] {
            caja_->hide();
            DBGridEh1->setFocus();
        });
        // The dataset pointer is captured by value, after it has been set above. A reference to
        // the parameter would not be needed and would outlive this call.
        connect(mov, &QPushButton::clicked, this, [this, d, clase] {
            acciones([&] {
                if (d->isEmpty()) return;
                // The window to be opened takes its input from these shared fields, so they must
                // be filled before ventanas::abra. An empty list returns earlier and leaves them
                // untouched.
                fdm->articulo_elegido = articulo_;
                fdmArt->bodega_consulta = bodega_actual();
                if (clase == QLatin1String("Tfmovlote")) {
                    fdmArt->lote_consulta = d->field(QStringLiteral("LOTE")).asString();
                    fdmArt->vence_lote = d->field(QStringLiteral("VENCE")).asString();
                } else {
                    fdmArt->tercero_consulta = d->field(QStringLiteral("NIT")).asString();
                }
                ventanas::abra(clase);
            });
        });
        caja_->hide();
        cuerpo()->addWidget(caja_);
        return caja_;
    };
    PLotes = panel(L("Detalle lotes"), QStringLiteral("PLotes"), CLotes, DBGridLotes, QStringLiteral("Tfmovlote"));
    DBGridLotes->addColumn(QStringLiteral("LOTE"), QStringLiteral("LOTE"), 100);
    DBGridLotes->addColumn(QStringLiteral("SALDO"), QStringLiteral("SALDO"), 80).setFooter(kit::FooterKind::Sum, kFormato);
    DBGridLotes->addColumn(QStringLiteral("VENCE"), QStringLiteral("VENCE"), 80);
    DBGridLotes->setFooterVisible(true);
    PTerceros = panel(L("Detalle terceros"), QStringLiteral("PTerceros"), CTerceros, DBGridTerceros,
                      QStringLiteral("Tfmovtercero"));
    DBGridTerceros->addColumn(QStringLiteral("NIT"), QStringLiteral("NIT"), 90);
    DBGridTerceros->addColumn(QStringLiteral("NOMBRE"), QStringLiteral("Nombre"), 200);
    DBGridTerceros->addColumn(QStringLiteral("SALDO"), QStringLiteral("Saldo"), 80);

    // ---- the stand box
    GBStand = new QGroupBox(L("Modificar Stand"), this);
    GBStand->setObjectName(QStringLiteral("GBStand"));
    FStand = new kit::Form(GBStand, fdmArt->TStands);
    // Article and warehouse form the key of the stand and are filled by edite_stand(), so they are
    // shown but not editable.
    FStand->text(QStringLiteral("ARTI_COD"), L("Artículo:"), QStringLiteral("EStandArticulo"))->setReadOnly(true);
    FStand->text(QStringLiteral("STAND_BODEGA"), L("Bodega:"), QStringLiteral("EStandBodega"))->setReadOnly(true);
    FStand->text(QStringLiteral("STAND_COD"), L("Stand:"), QStringLiteral("EStand"));
    FStand->number(QStringLiteral("STAND_MAX"), L("Máximo:"), QStringLiteral("EStandMax"));
    FStand->number(QStringLiteral("STAND_MIN"), L("Mínimo:"), QStringLiteral("EStandMin"));
    auto* v = new QVBoxLayout(GBStand);
    v->addLayout(FStand->layout());
    auto* botones = new QHBoxLayout;
    auto* grabar = new QPushButton(L("F2:Grabar"), GBStand);
    grabar->setObjectName(QStringLiteral("BGrabarStand"));
    auto* cancelar = new QPushButton(L("Esc:Canc."), GBStand);
    cancelar->setObjectName(QStringLiteral("BCancelarStand"));
    botones->addWidget(grabar);
    botones->addWidget(cancelar);
    v->addLayout(botones);
    connect(grabar, &QPushButton::clicked, this, [this] { acciones([this] { grabe_stand(); }); });
    connect(cancelar, &QPushButton::clicked, this, [this] { acciones([this] { cancele_stand(); }); });
    GBStand->hide();
    cuerpo()->addWidget(GBStand);

    // ---- buttons
    BCopiar = boton(L("F5:Copiar"), QStringLiteral("BCopiar"), [this] { copie(); }, Qt::Key_F5);
    BCopiar->hide();
    boton(L("F4: Proveedores"), QStringLiteral("BProveedores"),
          [this] { abra_por_articulo(QStringLiteral("Tfprovxart"), false); }, Qt::Key_F4);
    boton(L("F8:Reservas"), QStringLiteral("BReservas"), [this] { abra_por_articulo(QStringLiteral("Tfreservart"), true); },
          Qt::Key_F8);
    boton(L("F9: Ordenes"), QStringLiteral("BOrdenes"), [this] { abra_por_articulo(QStringLiteral("Tfordeninvart"), true); },
          Qt::Key_F9);
    BCostos = boton(L("F11: Costos"), QStringLiteral("BCostos"),
                    [this] { abra_por_articulo(QStringLiteral("Tfhistcostos"), false); });
    boton(L("F6: Stands"), QStringLiteral("BStands"), [this] { edite_stand(); }, Qt::Key_F6);
    boton(L("F7:Lotes"), QStringLiteral("BLotes"), [this] { vea_lotes(); }, Qt::Key_F7);
    BTerceros = boton(L("F4:Terceros"), QStringLiteral("BTerceros"), [this] { vea_terceros(); });
    separe();
    // No key is passed here. keyPreview() handles Escape, because with the stand box open it must
    // cancel that box and not close the window.
    BSalir = boton(L("ESC: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });

    abra({750, 352}, {}, [this, consulta] {
        const QString codigo = kit::take(fdm->articulo_consulta);
        const QString fecha_texto = kit::take(fdm->fecha_consulta);
        // The window stays open but empty: articulo_ is not set, so lea_existencias() returns at
        // once, and the signals further down are not connected.
        if (!consulta) {
            kit::dialogs::error(kSinAcceso, this);
            return;
        }
        articulo_ = codigo;
        // A missing date and one that cannot be read both end as today, so the queries get a valid
        // date.
        fecha_ = fecha_texto.isEmpty() ? QDate::currentDate() : Tfdm::texto_fecha(fecha_texto);
        if (!fecha_.isValid()) fecha_ = QDate::currentDate();
        DTPFecha->setDate(fecha_);
        ds::ClientDataset& a = *fdmArt->CArticulo;
        // The LEFT JOIN keeps an article that has no VAT rate; an inner join would make it look as
        // if it did not exist.
        a.openSql(L("SELECT A.ARTI_COD, A.ARTI_DES, A.ARTI_UNIDAD, T.TAIV_PORC, A.ARTI_CONSUMO FROM ARTICULO A "
                    "LEFT JOIN TARIFA_IVA T ON T.TAIV_COD = A.TAIV_COD WHERE A.ARTI_COD = :ARTI"),
                  {{QStringLiteral("ARTI"), codigo}});
        if (!a.isEmpty()) {
            EArticulo->setText(a.field(QStringLiteral("ARTI_COD")).asString());
            EDescripcion->setText(a.field(QStringLiteral("ARTI_DES")).asString());
            iva_ = a.field(QStringLiteral("TAIV_PORC")).asDecimal();
            consumo_ = a.field(QStringLiteral("ARTI_CONSUMO")).asDecimal();
            EIva->setText(iva_.toString(4));
            // Filling the unit box changes its text. The change signal is connected further down,
            // after this, so the filling does not set off extra reads.
            fdmArt->lista_unidades(articulo_, unidades_);
            CBUnidad->addItems(unidades_);
            CBUnidad->setCurrentText(a.field(QStringLiteral("ARTI_UNIDAD")).asString());
        }
        a.close();
        // The first read covers the own company alone. The rows of the stock company come with the
        // activation handler below, and again each time the window is activated.
        lea_existencias(false);
        if (ver_costos_) {
            calcule_costos();
            // The price box proposes the last cost in the form in which purchases are entered,
            // with or without taxes, so it can be compared directly with what the user types.
            EPrecio->setText(imptos_incluidos_ ? EUltimoImp->text() : EUltimo->text());
        }
        connect(CBUnidad, &QComboBox::currentTextChanged, this, [this] {
            acciones([this] {
                lea_existencias(false);
                if (ver_costos_) calcule_costos();
            });
        });
        connect(DTPFecha, &kit::DateBox::dateChanged, this, [this](const QDate& d) {
            acciones([this, d] {
                fecha_ = d;
                lea_existencias(false);
                if (ver_costos_) calcule_costos();
            });
        });
        // Coming back from another window rereads the list, since stock or stands may have changed
        // there. The test keeps it from running before the first read has opened the list.
        connect(this, &kit::Window::activated, this, [this] {
            if (CExistencias->isActive()) acciones([this] { lea_existencias(true); });
        });
    });
}

// Read-only boxes also refuse the focus, so the Tab key passes over them to the fields that take
// input.
QLineEdit* TFExistencias::caja(const QString& nombre, bool editable) {
    auto* e = new kit::Box(this);
    e->setObjectName(nombre);
    e->setReadOnly(!editable);
    if (!editable) e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QString TFExistencias::unidad() const { return CBUnidad->currentText(); }

// An empty result means that no warehouse is selected, because the list is closed or has no rows.
// The callers test for it before they query or edit.
QString TFExistencias::bodega_actual() const {
    return CExistencias->isActive() && !CExistencias->isEmpty() ? CExistencias->field(QStringLiteral("BODEGA")).asString()
                                                                : QString();
}

// Rereads the list for the current article, date and unit. Closing it first drops the rows
// appended from the stock company, so repeated reads do not pile them up. With con_compania2 those
// rows are added again, provided the setting names a company.
void TFExistencias::lea_existencias(bool con_compania2) {
    if (articulo_.isEmpty()) return;
    CExistencias->close();
    CExistencias->setParam(QStringLiteral("ARTICULO"), articulo_);
    CExistencias->setParam(QStringLiteral("FECHA"), fecha_);
    CExistencias->setParam(QStringLiteral("UNIDAD"), unidad());
    CExistencias->open();
    if (!con_compania2) return;
    if (fdm->configuracion(L("INVENTARIO"), L("EXISTENCIAS"), L("CODIGO COMPAÑIA CONSULTA EXISTENCIAS")).isEmpty())
        return;
    ds::ClientDataset& q = *fdmArt->QExistencia2;
    try {
        q.openSql(kSql, {{QStringLiteral("ARTICULO"), articulo_},
                         {QStringLiteral("FECHA"), fecha_},
                         {QStringLiteral("UNIDAD"), unidad()}});
    } catch (...) {
        // A failure in the second query leaves the own rows loaded, and the cursor is put back on
        // the first of them before the error goes on.
        CExistencias->first();
        throw;   // the sink reports it; the own rows stay
    }
    // The rows are appended as plain local records. Branch and warehouse name are not copied,
    // which is how they can be told from the own ones, and nothing in this file applies them to a
    // database.
    for (q.first(); !q.eof(); q.next()) {
        CExistencias->append();
        for (const char* c : kCopiados)
            CExistencias->field(L(c)) = q.field(L(c)).value();
        CExistencias->post();
    }
    q.close();
    CExistencias->first();
}

// Adds the VAT and rounds to whole units, halves to the even side: with 5% VAT, 10 gives 10.5 and
// then 10, while 30 gives 31.5 and then 32. The consumption tax is added after the rounding and
// per unit of sale: 1000 with 19% is 1190, and a tax of 8 with factor 12 makes it 1286.
Decimal TFExistencias::con_impuestos(Decimal valor, bool con_consumo) const {
    Decimal r = (valor * (Decimal(1) + iva_ / Decimal(100))).round(0, Decimal::Rounding::HalfEven);
    // The costs ask for the consumption tax, the typed price does not. Even when asked for, it is
    // added only if the setting places it in the base price.
    if (con_consumo &&
        fdm->configuracion(L("FACTURACION"), L("ARTICULOS"), L("IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA")) ==
            QLatin1String("SI"))
        r = r + consumo_ * fdmArt->factor_unidad(articulo_, unidad());
    return r;
}

void TFExistencias::calcule_costos() {
    const Decimal promedio = fdmArt->costo_promedio(articulo_, unidad(), fecha_);
    const Decimal ultimo = fdmArt->ultimo_costo(articulo_, unidad(), fecha_);
    EPromedio->setText(promedio.toString(2));
    EUltimo->setText(ultimo.toString(2));
    // The taxed figures start from the cost as returned and not from the two decimals shown, so
    // they can differ slightly from a sum done by hand on the boxes.
    EPromedioImp->setText(con_impuestos(promedio, true).toString(0));
    EUltimoImp->setText(con_impuestos(ultimo, true).toString(0));
}

// Runs when the price box is left. An empty box asks for the price and takes the focus back;
// otherwise the focus moves to the list.
void TFExistencias::salga_precio() {
    if (!EPrecio->isVisible()) return;
    const QString texto = EPrecio->text().trimmed();
    if (texto.isEmpty()) {
        kit::dialogs::information(L("Digite el precio unitario de compra."), this);
        EPrecio->setFocus();
        return;
    }
    DBGridEh1->setFocus();
    const std::optional<Decimal> precio = Decimal::parseTyped(texto);
    // With taxes already in the price there is nothing to add, and a text that is not a number
    // leaves the taxed box as it was.
    if (!imptos_incluidos_ && precio) EPrecioImp->setText(con_impuestos(*precio, false).toString(0));
}

// The date is passed for reservations and orders, which are seen at a date, and left out for
// suppliers and cost history. It travels as text and is turned back with Tfdm::texto_fecha, as
// this window does with its own.
void TFExistencias::abra_por_articulo(const QString& clase, bool con_fecha) {
    fdm->articulo_consulta = articulo_;
    if (con_fecha) fdm->fecha_consulta = Tfdm::fecha_texto(fecha_);
    ventanas::abra(clase);
}

void TFExistencias::copie() {
    if (!CExistencias->isActive() || CExistencias->isEmpty()) {
        kit::dialogs::information(L("No se pueden copiar sugeridos en cero."), this);
        return;
    }
    // A quantity still being typed is posted first. Without this the last row would be copied with
    // its former value, or left out.
    if (CExistencias->isEditing()) CExistencias->post();
    ds::ClientDataset& s = *fdmcmp->Csugerido;
    // The set is rebuilt on each copy, so suggestions from an earlier one do not mix with these.
    if (s.isActive()) s.close();
    s.createDataSet();
    for (CExistencias->first(); !CExistencias->eof(); CExistencias->next()) {
        const ds::Field& cant = CExistencias->field(QStringLiteral("CANTCOMPRAR"));
        // Rows without a quantity are left out: with 0, 5 and null in three warehouses, one
        // suggestion of 5 is copied.
        if (cant.isNull() || cant.asDecimal().isZero()) continue;
        s.append();
        s.field(QStringLiteral("Articulo")) = articulo_;
        s.field(QStringLiteral("Bodega")) = CExistencias->field(QStringLiteral("BODEGA")).value();
        s.field(QStringLiteral("Sugerido")) = cant.value();
        s.field(QStringLiteral("Unidad")) = unidad();
        s.post();
    }
    // Tells the purchasing module that the set is filled. It is raised after the loop and before
    // the window closes.
    fdmcmp->copiar_sugerido = true;
    closeWindow();
}

void TFExistencias::vea_lotes() {
    if (bodega_actual().isEmpty()) return;
    CLotes->openSql(L("SELECT * FROM SALDO_LOTES_FECHA(:ARTICULO, :BODEGA, :FECHA)"),
                    {{QStringLiteral("ARTICULO"), articulo_},
                     {QStringLiteral("BODEGA"), bodega_actual()},
                     {QStringLiteral("FECHA"), fecha_}});
    PLotes->show();
    DBGridLotes->setFocus();
}

void TFExistencias::vea_terceros() {
    if (bodega_actual().isEmpty()) return;
    CTerceros->openSql(L("SELECT * FROM SALDO_TERCEROS_FECHA(:ARTICULO, :BODEGA, :FECHA)"),
                       {{QStringLiteral("ARTICULO"), articulo_},
                        {QStringLiteral("BODEGA"), bodega_actual()},
                        {QStringLiteral("FECHA"), fecha_}});
    PTerceros->show();
    DBGridTerceros->setFocus();
}

// Opens the stand of the article in the selected warehouse, or starts a new one if none exists.
// The set is shared through fdmArt, so it is closed and given fresh parameters each time.
void TFExistencias::edite_stand() {
    const QString bodega = bodega_actual();
    if (bodega.isEmpty()) return;
    ds::ClientDataset& t = *fdmArt->TStands;
    t.close();
    t.setParam(QStringLiteral("ARTI"), articulo_);
    t.setParam(QStringLiteral("BOD"), bodega);
    t.open();
    if (t.isEmpty()) {
        // The key is written here because its boxes are read-only; without it a new stand could
        // not be saved.
        t.append();
        t.field(QStringLiteral("ARTI_COD")) = articulo_;
        t.field(QStringLiteral("STAND_BODEGA")) = bodega;
    } else {
        t.edit();
    }
    // Loaded after the append or edit, so that the boxes show the record being worked on, the key
    // of a new one included.
    FStand->load();
    GBStand->show();
    FStand->editor(QStringLiteral("STAND_COD"))->setFocus();
}

// Saves in three steps: boxes into fields, post, apply. A failed commit leaves the box open so the
// input can be corrected.
void TFExistencias::grabe_stand() {
    ds::ClientDataset& t = *fdmArt->TStands;
    if (!FStand->commit()) return;
    if (t.isEditing()) t.post();
    if (t.applyUpdates(0) > 0) return;   // refused: the box stays open with its values
    GBStand->hide();
    t.close();
    // The list shows the stand as a column, so it is read again, with the stock company's rows
    // that were there before.
    lea_existencias(true);
    DBGridEh1->setFocus();
}

void TFExistencias::cancele_stand() {
    ds::ClientDataset& t = *fdmArt->TStands;
    // Two levels have to be undone. cancel drops the record still being edited, and cancelUpdates
    // drops one that was posted by a save that was then refused.
    if (t.isEditing()) t.cancel();
    t.cancelUpdates();
    t.close();
    GBStand->hide();
    DBGridEh1->setFocus();
}

// Takes F2 and Escape before the focused control sees them. With the stand box open they save or
// cancel it, otherwise both close the window. Returning true ends the handling of the key; other
// keys go on as usual.
bool TFExistencias::keyPreview(QKeyEvent* e) {
    const bool con_modificador = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool stand = GBStand->isVisible();
    switch (e->key()) {
    case Qt::Key_F2:
        // With Shift, Ctrl or Alt held the key is swallowed and nothing happens, so a combination
        // cannot close the window by accident.
        if (con_modificador) return true;
        if (stand) acciones([this] { grabe_stand(); });
        else closeWindow();
        return true;
    case Qt::Key_Escape:
        if (con_modificador) return true;
        if (stand) acciones([this] { cancele_stand(); });
        else closeWindow();
        return true;
    default:
        return false;
    }
}

VELMORA_REGISTRE_VENTANA(TFExistencias)
