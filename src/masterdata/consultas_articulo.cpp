/*
 * Six windows that query one article, all built the same way: the constructor takes the article
 * code from a shared data module, declares the datasets, lays out the controls and gives abra() a
 * closure that fills them. Where the user can change the input (unit, period, sort column), a
 * lea() method closes the dataset, sets its parameters again and reopens it. The sales windows
 * form a chain, from customers to the detail of one customer and on to an invoice or a return.
 * Each step writes its keys into fields of the data modules and then opens the next window by
 * class name, so the keys must be written first.
 */
#include "masterdata/consultas_articulo.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "masterdata/grafico_historico.h"
#include "platform/core/dates.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineSeries>
#include <QValueAxis>

// Windows are opened by class name as text, as detalle() does with "Tfdetallevtas", so a class
// renamed here has to be renamed in those strings too.
VELMORA_REGISTRE_VENTANA(Tfconsprecios)
VELMORA_REGISTRE_VENTANA(Tfconsartixprod)
VELMORA_REGISTRE_VENTANA(Tfprovxart)
VELMORA_REGISTRE_VENTANA(Tfvtasanualesa)
VELMORA_REGISTRE_VENTANA(Tfartxcli)
VELMORA_REGISTRE_VENTANA(Tfdetallevtas)

namespace {

// The box is created without a parent; it gets one when the layout it is added to belongs to a
// widget, so the caller must place it in a layout.
QLineEdit* caja(bool soloLectura = true) {
    auto* e = new QLineEdit;
    e->setReadOnly(soloLectura);
    return e;
}

} // namespace

// ==================================================================== prices per list

Tfconsprecios::Tfconsprecios(QWidget* parent)
    : TMarco(parent, "Fconsprecios", "Consulta de Precios"), articulo(kit::take(fdm->codigo_detalle)) {
    CListas = datos("CListas", L("SELECT LIPR_COD, LIPR_NOM FROM LISTA_PRECIOS ORDER BY LIPR_COD"));
    CPrecios = datos("CPrecios", L("select * from precios_unidad(:ARTI, :UNIDAD) ORDER BY LISTA"));
    CPrecios->addCalcField("NOMLISTA", ds::FieldType::Text, 30);
    CPrecios->addCalcField("TOTALR", ds::FieldType::Decimal);
    // The list name comes from CListas, so that dataset has to be open before CPrecios delivers
    // rows. This is why abra() receives CListas alone and CPrecios is first opened by lea(),
    // inside the closure.
    CPrecios->onCalcFields = [this](ds::ClientDataset& d) {
        d.field("NOMLISTA") = CListas->lookup("LIPR_COD", {d.field("LISTA").value()}, "LIPR_NOM");
        // The total is rounded per row with that row's own DIG, and the grid shows this field
        // instead of the raw PRECIOT.
        d.field("TOTALR") = TfdmArt::redondeo_precio(d.field("PRECIOT").asDecimal(), int(d.field("DIG").asInt()));
    };
    auto* cab = new QHBoxLayout;
    cab->addWidget(new QLabel(L("Unidad:")));
    cab->addWidget(CBUnidad = new QComboBox);
    CBUnidad->setObjectName("CBUnidad");
    cab->addStretch();
    cab->addWidget(LMinimo = new QLabel(L("Precio mínimo:")));
    cab->addWidget(EMinimo = caja());
    cuerpo()->addLayout(cab);
    DBGridEh1 = rejilla(CPrecios, "DBGridEh1");
    DBGridEh1->setContextMenuPolicy(Qt::NoContextMenu);
    DBGridEh1->addColumn("NOMLISTA", "Lista", 110);
    DBGridEh1->addColumn("PRECIOB", "Base", 65);
    DBGridEh1->addColumn("NOMBRE", "Nombre", 90);
    DBGridEh1->addColumn("IVAPORC", "%IVA", 40);
    DBGridEh1->addColumn("IVAMONTO", "Monto IVA", 60);
    DBGridEh1->addColumn("TOTALR", "Total", 65).setDisplayFormat("#,##0.00");
    DBGridEh1->addColumn("AUTOM", "Auto", 35).setCheckBox();
    DBGridEh1->addColumn("CANTMIN", "Cant.Mínima", 60);
    DBGridEh1->setReadOnly(true);
    const int sucursal = fdm->sucursal;
    // Rows of the current branch stand out in bold on yellow. A null SUBEMPRESA is tested first so
    // that it is not compared as a number. The branch is copied when the window is created, so a
    // later change of fdm->sucursal does not move the highlight.
    DBGridEh1->onRowStyle = [this, sucursal](int fila, kit::CellStyle& estilo) {
        const fb::Value sub = CPrecios->value(fila, CPrecios->field("SUBEMPRESA").index());
        if (!sub.isNull() && sub.toInt() == sucursal) {
            estilo.bold = true;
            estilo.background = Qt::yellow;
        }
    };
    bindKey(Qt::Key_Escape, [this] { closeWindow(); });
    bindKey(Qt::Key_F2, [this] { closeWindow(); });
    // Returning to the window reads the prices again. creando_ blocks this until the closure below
    // has finished, because an activation during opening would query before the units are loaded.
    connect(this, &kit::Window::activated, this, [this] {
        if (!creando_) acciones([this] { lea(); });
    });
    abra({525, 207}, {CListas}, [this] {
        QStringList unidades;
        fdmArt->lista_unidades(articulo, unidades);
        CBUnidad->addItems(unidades);
        const bool minimo = fdm->configuracion(L("FACTURACION"), L("ARTICULOS"), L("VER COSTOS EN CONSULTA DE PRECIOS")) ==
                            L("SI");
        // Visibility has to be settled before the first lea(), which looks at it to decide whether
        // the minimum price is calculated.
        LMinimo->setVisible(minimo);
        EMinimo->setVisible(minimo);
        lea();
        // Connected after addItems(), since filling an empty combo selects its first unit and
        // would otherwise trigger an extra read. The first read is the explicit lea() above.
        connect(CBUnidad, &QComboBox::currentTextChanged, this, [this] { acciones([this] { lea(); }); });
        creando_ = false;
    });
}

// Reads the prices for the unit now in the combo. It runs on opening, on each activation after
// that and on a change of unit, so it must work with the dataset open or closed.
void Tfconsprecios::lea() {
    const QString unidad = CBUnidad->currentText();
    CPrecios->close();
    CPrecios->setParam("ARTI", articulo);
    CPrecios->setParam("UNIDAD", unidad);
    CPrecios->open();
    // isVisibleTo() asks whether the box would show once its window does. isVisible() would answer
    // false while the window itself is still hidden, and a first read at that moment would leave
    // the minimum price blank. The price is asked for a quantity of 1.
    if (EMinimo->isVisibleTo(this)) {
        const Decimal m = fdmArt->precio_minimo(articulo, unidad, Decimal(1), L("S"));
        EMinimo->setText(ds::formatNumber(m, L("#,###.00")));
    }
}

// ==================================================================== composition

Tfconsartixprod::Tfconsartixprod(QWidget* parent)
    : TMarco(parent, "Fconsartixprod", "Composición producto"), articulo(kit::take(fdm->codigo_detalle)) {
    fdm->desde_nuevo_articulo = false;
    CComponentes = datos("CComponentes", L("select * from ARTICULOS_PRODUCTO where arti_cod = :ARTI order by arpr_item"));
    CComponentes->setParam("ARTI", articulo);
    CComponentes->addCalcField("DESCRIPCION", ds::FieldType::Text, 60);
    // The description is looked up with ARPR_COMP, although the column beside it shows
    // ARPR_CODBAR. A row with an empty ARPR_CODBAR, such as one just being typed, gets an empty
    // description without a lookup.
    CComponentes->onCalcFields = [](ds::ClientDataset& d) {
        const QString c = d.field("ARPR_CODBAR").asString();
        d.field("DESCRIPCION") = c.isEmpty() ? QString() : fdmArt->desc_articulo(d.field("ARPR_COMP").asString());
    };
    auto* cab = new QHBoxLayout;
    cab->addWidget(new QLabel(L("Producto:")));
    cab->addWidget(EProducto = caja());
    cab->addWidget(EDescripcion = caja());
    cuerpo()->addLayout(cab);
    DBGridEh1 = rejilla(CComponentes, "DBGridEh1", "CompProducto");
    DBGridEh1->addColumn("ARPR_CODBAR", "Componente", 90);
    DBGridEh1->addColumn("DESCRIPCION", "Descripción", 180);
    DBGridEh1->addColumn("ARPR_CANT", "Cantidad", 70).setDisplayFormat("#,###.00");
    DBGridEh1->addColumn("ARPR_UNIDAD", "Unidad", 60);
    bindKey(Qt::Key_Escape, [this] { closeWindow(); });
    // Whatever is typed in the grid stays on screen: nothing here is ever applied.
    connect(this, &kit::Window::closed, this, [this] {
        // The row still being edited is abandoned first, then the changes already posted to the
        // dataset are discarded.
        if (CComponentes->isEditing()) CComponentes->cancel();
        CComponentes->cancelUpdates();
    });
    abra({440, 265}, {CComponentes}, [this] {
        EProducto->setText(articulo);
        EDescripcion->setText(fdmArt->desc_articulo(articulo));
        // The query sorts by arpr_item, so the cursor starts on the component with the highest
        // item.
        if (!CComponentes->isEmpty()) CComponentes->last();
    });
}

// ==================================================================== suppliers

Tfprovxart::Tfprovxart(QWidget* parent)
    : TMarco(parent, "Fprovxart", "Proveedores por artículo"), articulo(kit::take(fdm->articulo_consulta)) {
    // This is an inner join: an article whose taiv_cod matches no rate returns no row, not even
    // its unit or description. The supplier list has its own query and does not depend on it.
    CArticulo = datos("CArticulo", L("select ARTI_COD, ARTI_UNIDAD, TAIV_PORC, ARTI_DES from articulo a, tarifa_iva t "
                                     "where a.taiv_cod = t.taiv_cod and arti_cod = :ARTI"));
    CArticulo->setParam("ARTI", articulo);
    CProveedores = datos("CProveedores", L("select * from proveedores_articulo(:ARTI) order by pvar_fecha desc"));
    CProveedores->setParam("ARTI", articulo);
    auto* cab = new QGridLayout;
    cab->addWidget(new QLabel(L("Artículo:")), 0, 0);
    cab->addWidget(EArticulo = caja(), 0, 1);
    cab->addWidget(EDescripcion = caja(), 0, 2, 1, 3);
    cab->addWidget(new QLabel(L("Unidad:")), 1, 0);
    cab->addWidget(EUnidad = caja(), 1, 1);
    cab->addWidget(new QLabel(L("I.V.A.:")), 1, 2);
    cab->addWidget(EIva = caja(), 1, 3);
    cuerpo()->addLayout(cab);
    DBGridEh1 = rejilla(CProveedores, "DBGridEh1");
    DBGridEh1->setContextMenuPolicy(Qt::NoContextMenu);
    DBGridEh1->addColumn("TERC_NIT", "NIT", 80);
    DBGridEh1->addColumn("TERC_NOM", "Nombre", 160);
    DBGridEh1->addColumn("PVAR_COD", "Código", 70);
    DBGridEh1->addColumn("PVAR_DES", "Descripción", 140);
    DBGridEh1->addColumn("PVAR_CALIFICA", "Califica", 50);
    DBGridEh1->addColumn("PVAR_COSTO", "Costo", 70);
    DBGridEh1->addColumn("PVAR_COSTOMASIVA", "Costo+Imp.", 70);
    DBGridEh1->addColumn("PVAR_FECHA", "Fecha", 75);
    DBGridEh1->setReadOnly(true);
    bindKey(Qt::Key_Escape, [this] { closeWindow(); });
    abra({}, {CArticulo, CProveedores}, [this] {
        EArticulo->setText(CArticulo->field("ARTI_COD").asString());
        EUnidad->setText(CArticulo->field("ARTI_UNIDAD").asString());
        EIva->setText(CArticulo->field("TAIV_PORC").asDecimal().toString(2));
        EDescripcion->setText(CArticulo->field("ARTI_DES").asString());
    });
}

// ==================================================================== annual sales

Tfvtasanualesa::Tfvtasanualesa(QWidget* parent)
    : TMarco(parent, "Fvtasanualesa", "Ventas anuales por artículo"), articulo(kit::take(fdmArt->articulo_ventas)) {
    CVentas = datos("CVentas", L("select * from ventas_anuales_articulo(:ARTI, :FECHA) order by periodo"));
    CVentas->setParam("ARTI", articulo);
    const QDate hoy = QDate::currentDate();
    // The procedure receives the first day of the current month, not today. Opened on 17 May 2024
    // it gets 1 May 2024, so the parameter is the same throughout a month.
    CVentas->setParam("FECHA", QDate(hoy.year(), hoy.month(), 1));
    auto* cab = new QHBoxLayout;
    auto* codigo = caja();
    auto* descripcion = caja();
    cab->addWidget(codigo);
    cab->addWidget(descripcion);
    cuerpo()->addLayout(cab);
    auto* chart = new QChart;
    chart->setTitle(L("Ventas anuales artículo"));
    serie = new QLineSeries;
    serie->setName(L("Ventas"));
    // addSeries() gives the series to the chart, and the QChartView below takes the chart, so
    // neither is deleted by this class.
    chart->addSeries(serie);
    Grafico = new QChartView(chart);
    Grafico->setObjectName("Grafico");
    cuerpo()->addWidget(Grafico);
    separe();
    BSalir = boton(L("Salir"), "BSalir", [this] { closeWindow(); });
    // The two heading boxes are not members, so the closure carries their pointers along with the
    // chart. The points are filled here because CVentas must already hold its rows.
    abra({581, 254}, {CVentas}, [this, codigo, descripcion, chart] {
        codigo->setText(articulo);
        descripcion->setText(fdmArt->desc_articulo(articulo));
        llene_periodos(chart, serie, *CVentas);
    });
}

bool Tfvtasanualesa::keyPreview(QKeyEvent* e) {
    if (e->key() != Qt::Key_Escape) return false;
    closeWindow();
    return true;
}

// ==================================================================== sales per customer

Tfartxcli::Tfartxcli(QWidget* parent)
    : TMarco(parent, "Fartxcli", "Ventas por cliente"), articulo(kit::take(fdm->articulo_elegido)) {
    CClientes = datos("CClientes", L("select * from clientes_articulo(:DESDE, :HASTA, :ARTI, :SUCURSAL)"));
    CClientes->addCalcField("UNITARIO", ds::FieldType::Decimal);
    // The unit value is the base divided by the quantity, without IVA: a BASE of 150000 over 12
    // units gives 12500. A quantity of zero yields zero instead of a division by zero.
    CClientes->onCalcFields = [](ds::ClientDataset& d) {
        const Decimal cantidad = d.field("CANTIDAD").asDecimal();
        d.field("UNITARIO") = cantidad.isZero() ? Decimal() : d.field("BASE").asDecimal() / cantidad;
    };
    auto* cab = new QHBoxLayout;
    cab->addWidget(new QLabel(L("Desde:")));
    // The box is tied to the member through its address, and lea() queries with the member, not
    // with the text on screen.
    cab->addWidget(EDesde = caja_fecha("EDesde", &desde, [this] { lea(); }));
    cab->addWidget(new QLabel(L("Hasta:")));
    cab->addWidget(EHasta = caja_fecha("EHasta", &hasta, [this] { lea(); }));
    cab->addWidget(CBFiltros = new QCheckBox(L("Habilitar filtros")));
    cab->addStretch();
    cuerpo()->addLayout(cab);
    DBGridEh1 = rejilla(CClientes, "DBGridEh1", "vtasartcli");
    const QString dinero = L("#,###.00");
    DBGridEh1->addColumn("NIT", "Identificación", 80);
    DBGridEh1->addColumn("NOMBRE", "NOMBRE", 140);
    DBGridEh1->addColumn("SUCURSAL", "Sucursal", 50);
    DBGridEh1->addColumn("DV", "DV", 25);
    DBGridEh1->addColumn("TELEFONO", "Teléfonos", 80);
    DBGridEh1->addColumn("CIUDAD", "Ciudad", 70);
    DBGridEh1->addColumn("CODZONA", "Zona", 40);
    DBGridEh1->addColumn("CANTIDAD", "Cant.", 50).setDisplayFormat(dinero);
    DBGridEh1->addColumn("UNITARIO", "Unitario", 65).setDisplayFormat(dinero);
    DBGridEh1->addColumn("BASE", "Base", 70).setDisplayFormat(dinero);
    DBGridEh1->addColumn("IVA", "IVA", 60).setDisplayFormat(dinero);
    DBGridEh1->addColumn("TOTAL", "Total", 70).setDisplayFormat(dinero);
    DBGridEh1->setReadOnly(true);
    connect(CBFiltros, &QCheckBox::toggled, DBGridEh1, &kit::Grid::setFilterRowVisible);
    doble_clic(DBGridEh1, [this](int) {
        detalle();
        return true;
    });
    BDetalle = boton(L("F8:Detalle"), "BDetalle", [this] { detalle(); }, Qt::Key_F8);
    separe();
    BSalir = boton(L("Esc:Salir"), "BSalir", [this] { closeWindow(); });
    bindKey(Qt::Key_Escape, [this] { closeWindow(); });
    const QDate hoy = QDate::currentDate();
    // The period starts on the first of the month that contains the day 360 days back and ends on
    // the last day of this month. On 17 May 2024 that day is 23 May 2023, giving 1 May 2023 to 31
    // May 2024. Late in a month it can fall one month further on: 31 May 2023 leads back to 5 June
    // 2022, so the period starts on 1 June 2022.
    const QDate atras = hoy.addDays(-360);
    // Going to the first of next month and back one day gives the month's last day whatever its
    // length, including December and leap years.
    const QDate fin = QDate(hoy.year(), hoy.month(), 1).addMonths(1).addDays(-1);
    abra({711, 306}, {}, [this, atras, fin] { fije_periodo(QDate(atras.year(), atras.month(), 1), fin); });
}

// Both members are set before the boxes are touched, so a read started by a box would already see
// the complete new period. The final lea() reads the customers in any case.
void Tfartxcli::fije_periodo(const QDate& d, const QDate& h) {
    desde = d;
    hasta = h;
    EDesde->setDate(d);
    EHasta->setDate(h);
    lea();
}

// The branch is taken from fdm at each read, so a change of branch shows at the next read, while
// the article stays the one received at creation.
void Tfartxcli::lea() {
    CClientes->close();
    CClientes->setParam("DESDE", desde);
    CClientes->setParam("HASTA", hasta);
    CClientes->setParam("ARTI", articulo);
    CClientes->setParam("SUCURSAL", fdm->sucursal);
    CClientes->open();
}

// Opens the detail for the customer on the current row; with no rows there is no NIT to pass, so
// nothing opens. The article is written back to articulo_elegido because this window took it from
// there, and the detail window takes it in turn.
void Tfartxcli::detalle() {
    if (CClientes->isEmpty()) return;
    fdmter->nit_consulta = CClientes->field("NIT").asString();
    fdm->articulo_elegido = articulo;
    // The period travels as text and is parsed again by the detail window, so dateText() and
    // parseDate() must agree on the format.
    fdm->fecha_desde = core::dateText(desde);
    fdm->fecha_hasta = core::dateText(hasta);
    ventanas::abra(L("Tfdetallevtas"));
}

// ==================================================================== sales detail

Tfdetallevtas::Tfdetallevtas(QWidget* parent)
    : TMarco(parent, "Fdetallevtas", "Detalle ventas por artículo"), articulo(kit::take(fdm->articulo_elegido)),
      nit(fdmter->nit_consulta) {
    // Each limit falls back to today on its own when its text is not a valid date, so without a
    // usable period the window lists today alone. The customer is read from nit_consulta without
    // being taken, unlike the article.
    desde = core::parseDate(fdm->fecha_desde).value_or(QDate::currentDate());
    hasta = core::parseDate(fdm->fecha_hasta).value_or(QDate::currentDate());
    // Created without a command because the text depends on the sort column; lea() sets it before
    // each opening.
    CDetalle = datos("CDetalle", {});
    auto* cab = new QHBoxLayout;
    cab->addWidget(new QLabel(L("Desde:")));
    cab->addWidget(EDesde = caja_fecha("EDesde", &desde, [this] { lea(); }));
    cab->addWidget(new QLabel(L("Hasta:")));
    cab->addWidget(EHasta = caja_fecha("EHasta", &hasta, [this] { lea(); }));
    cab->addWidget(CBFiltros = new QCheckBox(L("Habilitar filtros")));
    cab->addStretch();
    cuerpo()->addLayout(cab);
    DBGridEh1 = rejilla(CDetalle, "DBGridEh1", "vtasxartdet");
    DBGridEh1->setPopupEntries(kit::PopupCopy | kit::PopupSelectAll | kit::PopupSave);
    DBGridEh1->addColumn("TIPO", "Tipo doc.", 60);
    DBGridEh1->addColumn("PREFIJO", "Pref.", 40);
    DBGridEh1->addColumn("NUMERO", "Número", 70);
    DBGridEh1->addColumn("FECDOC", "Fecha", 70);
    DBGridEh1->addColumn("CANTIDAD", "Cantidad", 60).setFooter(kit::FooterKind::Sum);
    DBGridEh1->addColumn("PRUNIT", "Vr. Unitario", 70);
    DBGridEh1->addColumn("DTO", "%Dto", 45).setDisplayFormat("#.##%");
    DBGridEh1->addColumn("IVA", "IVA", 60).setFooter(kit::FooterKind::Sum);
    DBGridEh1->addColumn("TOTAL", "Total item", 75).setFooter(kit::FooterKind::Sum);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setFooterVisible(true);
    // The second argument is ignored, so clicking the same title again repeats the same ascending
    // order and does not reverse it.
    DBGridEh1->onTitleClick = [this](const kit::GridColumn& c, bool) { acciones([&] { ordene(c.fieldName()); }); };
    connect(CBFiltros, &QCheckBox::toggled, DBGridEh1, &kit::Grid::setFilterRowVisible);
    doble_clic(DBGridEh1, [this](int) {
        consulte();
        return true;
    });
    BConsultar = boton(L("F4: Consultar"), "BConsultar", [this] { consulte(); }, Qt::Key_F4);
    separe();
    BSalir = boton(L("Esc:Salir"), "BSalir", [this] { closeWindow(); });
    bindKey(Qt::Key_Escape, [this] { closeWindow(); });
    abra({638, 274}, {}, [this] { lea(); });
}

// Changes the sort column and reads again. A name that is no column of the grid leaves both the
// order and the rows as they are.
void Tfdetallevtas::ordene(const QString& columna) {
    // Only the grid's own columns order the list.
    if (!DBGridEh1->columnByField(columna)) return;
    orden = columna.toUpper();
    lea();
}

void Tfdetallevtas::lea() {
    CDetalle->close();
    // A column name cannot be bound as a parameter, so it is joined to the text; this is why
    // ordene() checks it against the grid first. Until a title is clicked the order is FECDOC, and
    // the article, dates and customer are bound.
    CDetalle->setCommandText(L("SELECT * FROM detalle_ventas_articulo(:ARTI, :DESDE, :HASTA, :NIT) order by ") + orden);
    CDetalle->setParam("ARTI", articulo);
    CDetalle->setParam("DESDE", desde);
    CDetalle->setParam("HASTA", hasta);
    CDetalle->setParam("NIT", nit);
    CDetalle->open();
    // The rows have just been replaced, so the sums of quantity, IVA and total are worked out
    // again to match them.
    DBGridEh1->recomputeFooters();
}

// Opens the document behind the current row. TIPO decides how ID is understood: FACTVENT is an
// invoice, and any other value is opened as a return, so a new document type in the procedure
// would need its own branch here.
void Tfdetallevtas::consulte() {
    if (CDetalle->isEmpty()) return;
    const QString id = CDetalle->field("ID").asString();
    if (CDetalle->field("TIPO").asString() == L("FACTVENT")) {
        fdmfact->id_factura = id;
        ventanas::abra(L("Tfconsfactventa"));
    } else {
        fdmfact->id_devolucion = id;
        ventanas::abra(L("Tfconsdevolucion"));
    }
}
