/*
 * Runs the purchase queries and leads from a summary row to the documents behind it. Each window
 * keeps its period in desde and hasta, hands SQL and bound values to lea_lista, and shows the
 * dataset in a read-only grid. To open the next window, a row's key (and for the details the
 * period) is left in shared fields of fdm, fdmter or fdmfact, which must be filled before
 * ventanas::abra because the new window reads them while it is built. The two details share
 * TDetalleCompras: the derived constructor sets statement, values and grid, then calls termine and
 * abra in that order.
 */
#include "purchasing/consultas_cmpx.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/core/dates.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QColor>
#include <QHBoxLayout>

// Windows are opened here by class name as text, for example ventanas::abra("Tfdetallecmpprov"),
// so renaming a class means changing those strings too; the compiler does not check them.
// TDetalleCompras is a base with a protected constructor and has no entry.
VELMORA_REGISTRE_VENTANA(Tfcmpxproveedor)
VELMORA_REGISTRE_VENTANA(Tfdetallecmpprov)
VELMORA_REGISTRE_VENTANA(Tfcmpxarticulo)
VELMORA_REGISTRE_VENTANA(Tfdetallecmpa)
VELMORA_REGISTRE_VENTANA(Tfcmpxarti)

namespace {

// Shared by the cells and the footer of a column, so that a sum shows the same decimals as the
// rows above it.
const QString kDinero = QStringLiteral("#,###.00");

QLineEdit* caja(const char* nombre, bool solo_lectura = false) {
    auto* e = new QLineEdit;
    e->setObjectName(QLatin1String(nombre));
    e->setReadOnly(solo_lectura);
    // Without focus the read-only box is skipped by Tab and by clicks, so the keyboard goes
    // straight to the controls that can be used.
    if (solo_lectura) e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QDate primero_del_mes(const QDate& d) { return QDate(d.year(), d.month(), 1); }
// Goes to the first of the next month and back one day, so month lengths need no table: 17
// February of a leap year gives 1 February, then 1 March, then 29 February.
QDate ultimo_del_mes(const QDate& d) { return primero_del_mes(d).addMonths(1).addDays(-1); }

// "Desde:" and "Hasta:" date boxes, then "Habilitar filtros", on one row at the top of the
// window. A date the user gives runs `cambio` (when given).
struct Periodo {
    kit::DateBox *desde = nullptr, *hasta = nullptr;
    QCheckBox* filtros = nullptr;
};
// The grid comes as a reference to the window's pointer because some windows call this before
// creating their grid. With `antes` the caller supplies the row and must add it to the layout
// itself; without it the row is added to `cuerpo` here.
Periodo fila_periodo(TMarco* w, QVBoxLayout* cuerpo, QDate* desde, QDate* hasta, kit::Grid*& grid,
                     const std::function<void()>& cambio, QHBoxLayout* antes = nullptr) {
    Periodo p;
    auto* fila = antes ? antes : new QHBoxLayout;
    fila->addWidget(new QLabel(L("Desde:")));
    fila->addWidget(p.desde = w->caja_fecha(QStringLiteral("EDesde"), desde, cambio));
    fila->addWidget(new QLabel(L("Hasta:")));
    fila->addWidget(p.hasta = w->caja_fecha(QStringLiteral("EHasta"), hasta, cambio));
    fila->addWidget(p.filtros = new QCheckBox(L("Habilitar filtros")));
    p.filtros->setObjectName(QStringLiteral("CBFiltros"));
    // The stretch must stay the last item: Tfcmpxarticulo inserts its own check boxes at count() -
    // 1, counting on it.
    fila->addStretch();
    if (!antes) cuerpo->addLayout(fila);
    // The lambda holds a reference to the pointer and reads it at each toggle, so it finds a grid
    // created later. The argument must therefore be a member of the window, not a local variable;
    // `w` as context ends the connection when the window is destroyed.
    QObject::connect(p.filtros, &QCheckBox::toggled, w, [&grid](bool v) {
        if (grid) grid->setFilterRowVisible(v);
    });
    return p;
}

// Opens d with `sql` and its bound values; a refusal reaches the error sink and leaves the
// list empty. The grid's footers follow.
void lea_lista(TMarco* w, ds::ClientDataset* d, kit::Grid* g, const QString& sql,
               const std::vector<std::pair<QString, fb::Value>>& valores) {
    // Closed first, so that the new statement and its parameters are set on a closed dataset and
    // rows of the previous read cannot pass for the new result.
    d->close();
    const bool leida = w->acciones([&] {
        d->setCommandText(sql);
        // Values are set after the text, because they are bound by the parameter names that the
        // statement contains.
        for (const auto& [nombre, valor] : valores) d->setParam(nombre, valor);
        d->open();
    });
    // A refused read leaves the dataset closed, and callers rely on it: they test isActive()
    // before touching a row.
    if (!leida) d->close();
    // Runs after a refusal as well; otherwise the footers would keep the sums of the list that was
    // there before.
    g->recomputeFooters();
}

// The column a title click orders by: only the grid's own columns.
bool columna_propia(kit::Grid* g, const QString& columna) { return g->columnByField(columna) != nullptr; }

// The consultation of a purchase invoice or return behind a detail row.
void consulte_documento(ds::ClientDataset* d) {
    // F4 and double click also arrive here when the list is empty or its read was refused; there
    // is no row to take an ID from then.
    if (!d->isActive() || d->isEmpty()) return;
    const QString id = d->field(QStringLiteral("ID")).asString();
    // FACTCOMP leads to the invoice; any other TIPO is treated as a return. A new kind of document
    // in the procedures would need its own branch here, or its ID would be looked up among the
    // returns.
    if (d->field(QStringLiteral("TIPO")).asString() == QLatin1String("FACTCOMP")) {
        fdmfact->id_factura = id;
        ventanas::abra(QStringLiteral("Tfconsfactcomp"));
    } else {
        fdmfact->id_devolucion = id;
        ventanas::abra(QStringLiteral("Tfconsdevolcomp"));
    }
}

// Turns a handed-over date text into a date. Text that cannot be parsed falls back to today, so a
// detail opened without a period covers just the current day.
QDate fecha_entregada(QString& campo) {
    const std::optional<QDate> d = core::parseDate(kit::take(campo));
    return d ? *d : QDate::currentDate();
}

} // namespace

// ==================================================================== purchases per supplier

Tfcmpxproveedor::Tfcmpxproveedor(QWidget* parent)
    : TMarco(parent, QStringLiteral("Fcmpxproveedor"), L("Compras por proveedor")) {
    // The default period is the whole current month, including the days still to come: opened on
    // the 10th of a 30-day month, it runs from the 1st to the 30th.
    const QDate hoy = QDate::currentDate();
    desde = primero_del_mes(hoy);
    hasta = ultimo_del_mes(hoy);
    // Created without a statement, since the SQL depends on the order column and is set by lea at
    // each read.
    CProveedores = datos(QStringLiteral("CProveedores"), {});
    // DBGridEh1 is still null at this point; the filter box looks at the member when it is
    // toggled, by which time the grid exists.
    const Periodo p = fila_periodo(this, cuerpo(), &desde, &hasta, DBGridEh1, [this] { lea(); });
    EDesde = p.desde;
    EHasta = p.hasta;
    CBFiltros = p.filtros;
    DBGridEh1 = rejilla(CProveedores, QStringLiteral("DBGridEh1"), QStringLiteral("cmpxprov"));
    DBGridEh1->setPopupEntries(kit::PopupCopy | kit::PopupSelectAll | kit::PopupSave);
    DBGridEh1->addColumn("NIT", "Proveedor", 90);
    DBGridEh1->addColumn("NOMBRE", "Nombre", 200);
    DBGridEh1->addColumn("FACTURAS", "# Compras", 60).setDisplayFormat("#,###").setFooter(kit::FooterKind::Sum, "#,###");
    DBGridEh1->addColumn("IVAFACT", "IVA compras", 80).setDisplayFormat(kDinero).setFooter(kit::FooterKind::Sum, kDinero);
    DBGridEh1->addColumn("MFACTURAS", "Valor compras", 90).setDisplayFormat(kDinero).setFooter(kit::FooterKind::Sum, kDinero);
    DBGridEh1->addColumn("DEVOLUCIONES", "# Devoluciones", 60).setDisplayFormat("#,###").setFooter(kit::FooterKind::Sum, "#,###");
    DBGridEh1->addColumn("IVADEV", "IVA Devoluciones", 80).setDisplayFormat(kDinero).setFooter(kit::FooterKind::Sum, kDinero);
    DBGridEh1->addColumn("MDEVOLUCIONES", "Valor Devoluciones", 90).setDisplayFormat(kDinero).setFooter(kit::FooterKind::Sum, kDinero);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setFooterVisible(true);
    // The click runs inside acciones, like the reads, so that an error while reordering is
    // reported instead of escaping from the event handler.
    DBGridEh1->onTitleClick = [this](const kit::GridColumn& c, bool) { acciones([&] { ordene(c.fieldName()); }); };
    doble_clic(DBGridEh1, [this](int) {
        detalle();
        return true;
    });
    BActualizar = boton(L("F2: Actualizar"), QStringLiteral("BActualizar"), [this] { lea(); }, Qt::Key_F2);
    BDetalle = boton(L("F8: Ver detalle"), QStringLiteral("BDetalle"), [this] { detalle(); }, Qt::Key_F8);
    separe();
    BSalir = boton(L("Esc: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    bindKey(Qt::Key_Escape, [this] { closeWindow(); });
    // Coming back to the window refreshes the figures. The isActive() test skips activations
    // before the first read and after a refused one, so a failing query is not repeated at each
    // focus change; F2 or a new date tries again.
    connect(this, &kit::Window::activated, this, [this] {
        if (CProveedores->isActive()) lea();
    });
    abra({}, {}, [this] { lea(); });
}

// Remembers the current supplier by NIT rather than by row position, because a new period or order
// can move the row or remove it.
void Tfcmpxproveedor::lea() {
    const QString actual = CProveedores->isActive() && !CProveedores->isEmpty()
                               ? CProveedores->field(QStringLiteral("NIT")).asString()
                               : QString();
    // A column name cannot be bound as a parameter, so `orden` is joined to the text, while the
    // period and the branch are bound. ordene checks a clicked name against the grid before
    // storing it.
    lea_lista(this, CProveedores, DBGridEh1,
              L("select * from compras_proveedor_mes(:DESDE, :HASTA, :SUCURSAL) ORDER BY ") + orden,
              {{QStringLiteral("DESDE"), desde}, {QStringLiteral("HASTA"), hasta}, {QStringLiteral("SUCURSAL"), fdm->sucursal}});
    if (!actual.isEmpty() && CProveedores->isActive()) CProveedores->locate(QStringLiteral("NIT"), actual);
}

// The server does the sorting: the column is stored and the list read again. Clicking the same
// title twice gives the same ascending order, as no direction is kept.
void Tfcmpxproveedor::ordene(const QString& columna) {
    if (!columna_propia(DBGridEh1, columna)) return;
    orden = columna.toUpper();
    lea();
}

void Tfcmpxproveedor::detalle() {
    if (!CProveedores->isActive() || CProveedores->isEmpty()) return;
    // The supplier and the period travel in shared fields. The dates go as text written by
    // core::dateText, which fecha_entregada parses back in the detail's constructor.
    fdmter->nit_consulta = CProveedores->field(QStringLiteral("NIT")).asString();
    fdm->fecha_desde = core::dateText(desde);
    fdm->fecha_hasta = core::dateText(hasta);
    ventanas::abra(QStringLiteral("Tfdetallecmpprov"));
}

// ==================================================================== the details

TDetalleCompras::TDetalleCompras(QWidget* parent, const QString& nombre, const QString& titulo)
    : TMarco(parent, nombre, titulo) {
    // The period is taken over in the base constructor, before the derived one runs, so the date
    // boxes built later by termine already start with it.
    desde = fecha_entregada(fdm->fecha_desde);
    hasta = fecha_entregada(fdm->fecha_hasta);
    CDetalle = datos(QStringLiteral("CDetalle"), {});
}

// Completes the window below the header line: first the period row, then the grid. DBGridEh1 must
// already exist with its columns, since it is used here without a null test, and it must not yet
// be in cuerpo(), or it would stand above the dates.
void TDetalleCompras::termine(const QString& salir) {
    const Periodo p = fila_periodo(this, cuerpo(), &desde, &hasta, DBGridEh1, [this] { lea(); });
    EDesde = p.desde;
    EHasta = p.hasta;
    CBFiltros = p.filtros;
    cuerpo()->addWidget(DBGridEh1);
    DBGridEh1->setPopupEntries(0);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->onTitleClick = [this](const kit::GridColumn& c, bool) { acciones([&] { ordene(c.fieldName()); }); };
    doble_clic(DBGridEh1, [this](int) {
        consulte();
        return true;
    });
    BConsultar = boton(L("F4: Consultar"), QStringLiteral("BConsultar"), [this] { consulte(); }, Qt::Key_F4);
    separe();
    BSalir = boton(salir, QStringLiteral("BSalir"), [this] { closeWindow(); });
    bindKey(Qt::Key_Escape, [this] { closeWindow(); });
    bindKey(QKeyCombination(Qt::SHIFT, Qt::Key_F12), [this] { EDesde->setFocus(); });
}

void TDetalleCompras::lea() {
    // Works on a copy: adding DESDE and HASTA to `valores` itself would pile up another pair at
    // each refresh.
    auto v = valores;
    v.emplace_back(QStringLiteral("DESDE"), desde);
    v.emplace_back(QStringLiteral("HASTA"), hasta);
    // QString::replace changes the string it is called on, so a temporary copy is used and
    // `sentencia` keeps its :ORDEN mark for the next order. With `orden` TOTAL the text ends in
    // "order by TOTAL".
    lea_lista(this, CDetalle, DBGridEh1, QString(sentencia).replace(QLatin1String(":ORDEN"), orden), v);
}

// Like the supplier list, but the stored name reaches the statement through the :ORDEN mark
// instead of being appended.
void TDetalleCompras::ordene(const QString& columna) {
    if (!columna_propia(DBGridEh1, columna)) return;
    orden = columna.toUpper();
    lea();
}

// Needs the fields ID and TIPO from both detail procedures. ID has no column in either grid, so it
// must not be dropped from a procedure as unused.
void TDetalleCompras::consulte() { consulte_documento(CDetalle); }

// The supplier is copied into the const member `nit` during construction, because the shared field
// is emptied after the first read. Later refreshes use the copy held in `valores`.
Tfdetallecmpprov::Tfdetallecmpprov(QWidget* parent)
    : TDetalleCompras(parent, QStringLiteral("Fdetallecmpprov"), L("Detalle compras por proveedor")),
      nit(fdmter->nit_consulta) {
    sentencia = L("SELECT * FROM detalle_compras_proveedor(:NIT, :DESDE, :HASTA) order by :ORDEN");
    valores = {{QStringLiteral("NIT"), nit}};
    cabecera(L("Proveedor:"), ENit, QStringLiteral("ENit"), ENombre, QStringLiteral("ENombre"), nit);
    ENombre->setText(fdmter->nombre_proveedor(nit));
    // The last argument, false, keeps the grid out of cuerpo(), as termine places it under the
    // period row.
    DBGridEh1 = rejilla(CDetalle, QStringLiteral("DBGridEh1"), {}, false);
    DBGridEh1->addColumn("TIPO", "Tipo", 60);
    DBGridEh1->addColumn("PREFIJO", "Pref.", 40);
    DBGridEh1->addColumn("NUMERO", "Número", 55);
    DBGridEh1->addColumn("FECDOC", "Fecha", 70);
    DBGridEh1->addColumn("SUBTOTAL", "Subtotal", 85).setDisplayFormat(kDinero).setFooter(kit::FooterKind::Sum, kDinero);
    DBGridEh1->addColumn("IVA", "I.V.A.", 75).setDisplayFormat(kDinero).setFooter(kit::FooterKind::Sum, kDinero);
    DBGridEh1->addColumn("CONSUMO", "Consumo", 75).setDisplayFormat(kDinero).setFooter(kit::FooterKind::Sum, kDinero);
    DBGridEh1->addColumn("TOTAL", "Total", 85).setDisplayFormat(kDinero).setFooter(kit::FooterKind::Sum, kDinero);
    termine(L("Esc: Salir"));
    // The shared field is cleared once the first read is done, so this supplier is not left behind
    // for a later window.
    abra({}, {}, [this] {
        lea();
        fdmter->nit_consulta.clear();
    });
}

// Every supplier's lines: the purchases-per-article window hands on no supplier.
Tfdetallecmpa::Tfdetallecmpa(QWidget* parent)
    : TDetalleCompras(parent, QStringLiteral("Fdetallecmpa"), L("Detalle compras por artículo")),
      articulo(fdm->articulo_elegido) {
    // ARTI and NIT come from `valores`, DESDE and HASTA are added by lea. Binding goes by name, so
    // the different order inside the statement does not matter.
    sentencia = L("SELECT * FROM detalle_compras_articulo(:ARTI, :DESDE, :HASTA, :NIT) order by :ORDEN");
    valores = {{QStringLiteral("ARTI"), articulo}, {QStringLiteral("NIT"), QString()}};
    cabecera(L("Artículo:"), EArticulo, QStringLiteral("EArticulo"), EDescripcion, QStringLiteral("EDescripcion"), articulo);
    EDescripcion->setText(fdmArt->desc_articulo(articulo));
    DBGridEh1 = rejilla(CDetalle, QStringLiteral("DBGridEh1"), {}, false);
    DBGridEh1->addColumn("TIPO", "Tipo doc.", 60);
    DBGridEh1->addColumn("PREFIJO", "Pref.", 40);
    DBGridEh1->addColumn("NUMERO", "Número", 55);
    DBGridEh1->addColumn("FECDOC", "Fecha", 70);
    // Quantity, tax and total carry sums. Unit price and discount percentage do not, since adding
    // them over several documents gives no meaningful figure.
    DBGridEh1->addColumn("CANTIDAD", "Cantidad", 60).setFooter(kit::FooterKind::Sum);
    DBGridEh1->addColumn("PRUNIT", "Vr. Unitario", 75);
    DBGridEh1->addColumn("DTO", "%Dto", 45).setDisplayFormat("#.##%");
    DBGridEh1->addColumn("IVA", "IVA", 65).setFooter(kit::FooterKind::Sum);
    DBGridEh1->addColumn("TOTAL", "Total item", 80).setFooter(kit::FooterKind::Sum);
    termine(L("Salir"));
    abra({}, {}, [this] {
        lea();
        fdm->articulo_elegido.clear();
    });
}

// ==================================================================== purchases per article

Tfcmpxarticulo::Tfcmpxarticulo(QWidget* parent)
    : TMarco(parent, QStringLiteral("Fcmpxarticulo"), L("Compras por artículo")) {
    const QDate hoy = QDate::currentDate();
    desde = primero_del_mes(hoy);
    hasta = ultimo_del_mes(hoy);
    CArticulos = datos(QStringLiteral("CArticulos"), {});
    auto* fila = new QHBoxLayout;
    // No action is given for a date change: this report is computed on F2 alone, so the user can
    // set both dates and the summary first. The row is passed in so that two more boxes fit on it.
    const Periodo p = fila_periodo(this, cuerpo(), &desde, &hasta, DBGridEh1, {}, fila);
    EDesde = p.desde;
    EHasta = p.hasta;
    CBFiltros = p.filtros;
    // count() - 1 is the place just before the stretch. The row has six items here, so this box
    // goes in at index 5; the next call sees seven and inserts at 6, right after it.
    fila->insertWidget(fila->count() - 1, CBGrupo = new QCheckBox(L("Solo resumen por grupo")));
    fila->insertWidget(fila->count() - 1, CBFamilia = new QCheckBox(L("Solo resumen por familia")));
    CBGrupo->setObjectName(QStringLiteral("CBGrupo"));
    CBFamilia->setObjectName(QStringLiteral("CBFamilia"));
    cuerpo()->addLayout(fila);
    // Ticking one summary disables the other, so the user cannot have both ticked; unticking it
    // enables the other again.
    connect(CBGrupo, &QCheckBox::toggled, this, [this](bool v) { CBFamilia->setEnabled(!v); });
    connect(CBFamilia, &QCheckBox::toggled, this, [this](bool v) { CBGrupo->setEnabled(!v); });
    PanelEspera = new QLabel(L("Calculando informe. Espere un momento..."));
    PanelEspera->setObjectName(QStringLiteral("PanelEspera"));
    PanelEspera->setAlignment(Qt::AlignCenter);
    PanelEspera->hide();
    cuerpo()->addWidget(PanelEspera);
    DBGridEh1 = rejilla(CArticulos, QStringLiteral("DBGridEh1"), QStringLiteral("cmpxarticulo"));
    DBGridEh1->setPopupEntries(kit::PopupCopy | kit::PopupSelectAll | kit::PopupSave);
    // Amounts are shown in whole units with this format, while stock and quantities keep two
    // decimals through kDinero.
    const QString cifra = QStringLiteral("#,##0");
    DBGridEh1->addColumn("ARTICULO", "Código", 70);
    DBGridEh1->addColumn("DESCRIPCION", "Descripción", 180);
    DBGridEh1->addColumn("UNIDAD", "Unidad", 45);
    DBGridEh1->addColumn("CODFAMI", "Fam.", 35);
    DBGridEh1->addColumn("CODGRUPO", "Grupo", 40);
    DBGridEh1->addColumn("CODSUBG", "Subg.", 40);
    DBGridEh1->addColumn("CODMARC", "Fabr.", 40);
    DBGridEh1->addColumn("CODSUBM", "Marca", 40);
    DBGridEh1->addColumn("EXISTEN", "Inventario", 65).setDisplayFormat(kDinero).setFooter(kit::FooterKind::Sum, kDinero);
    DBGridEh1->addColumn("CANTCOMP", "Cant. Compra", 65).setDisplayFormat(kDinero).setFooter(kit::FooterKind::Sum, kDinero);
    for (const auto& [campo, titulo] : std::vector<std::pair<const char*, const char*>>{
             {"BASECOMP", "Base compras"}, {"IVACOMP", "IVA compras"}, {"TOTCOMP", "Total compras"}})
        DBGridEh1->addColumn(campo, titulo, 75).setDisplayFormat(cifra).setFooter(kit::FooterKind::Sum, cifra);
    DBGridEh1->addColumn("CANTDEV", "Cant. dev.", 60).setDisplayFormat(kDinero).setFooter(kit::FooterKind::Sum, kDinero);
    for (const auto& [campo, titulo] : std::vector<std::pair<const char*, const char*>>{
             {"BASEDEV", "Base Dev."}, {"IVADEV", "IVA Dev."}, {"TOTDEV", "Total Dev."}})
        DBGridEh1->addColumn(campo, titulo, 70).setDisplayFormat(cifra).setFooter(kit::FooterKind::Sum, cifra);
    DBGridEh1->addColumn("CANTVTAS", "Cant.Vtas", 60).setDisplayFormat(kDinero).setFooter(kit::FooterKind::Sum, kDinero);
    for (const auto& [campo, titulo] : std::vector<std::pair<const char*, const char*>>{
             {"BASEVTAS", "Base Vtas"}, {"IVAVTAS", "IVA Vtas"}, {"TOTVTAS", "Total Vtas."}})
        DBGridEh1->addColumn(campo, titulo, 70).setDisplayFormat(cifra).setFooter(kit::FooterKind::Sum, cifra);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setFooterVisible(true);
    doble_clic(DBGridEh1, [this](int) {
        detalle();
        return true;
    });
    BCalcula = boton(L("F2:Calcula"), QStringLiteral("BCalcula"), [this] { calcule(); }, Qt::Key_F2);
    BDetalle = boton(L("F8: Ver detalle"), QStringLiteral("BDetalle"), [this] { detalle(); });
    // F8 is bound apart from its button because calcule hides the button for a group summary, and
    // the key must then do nothing either.
    bindKey(Qt::Key_F8, [this] {
        if (BDetalle->isVisible()) detalle();
    });
    bindKey(QKeyCombination(Qt::SHIFT, Qt::Key_F6), [this] { datos_adicionales(); });
    separe();
    // Esc alone does nothing here: only the button closes.
    BCancelar = boton(L("Esc:Cancelar"), QStringLiteral("BCancelar"), [this] { closeWindow(); });
    bindKey(Qt::Key_Escape, [] {});
    // No first read is passed, unlike in the other windows here: the dataset stays closed until
    // F2, which is why the methods below test isActive().
    abra({}, {});
}

void Tfcmpxarticulo::calcule() {
    const QString actual = CArticulos->isActive() && !CArticulos->isEmpty()
                               ? CArticulos->field(QStringLiteral("ARTICULO")).asString()
                               : QString();
    // The mode sent to the procedure: F for the family summary, S for the group summary, N for one
    // row per article. F is tested first and would win if both boxes were ticked.
    const QString resumen = CBFamilia->isChecked() ? QStringLiteral("F") : CBGrupo->isChecked() ? QStringLiteral("S")
                                                                                                 : QStringLiteral("N");
    // The query blocks the event loop, so the notice has to be painted before it starts. Pending
    // events are processed without user input; otherwise a second F2 could enter this method while
    // it is still running.
    PanelEspera->show();
    PanelEspera->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    lea_lista(this, CArticulos, DBGridEh1,
              L("select * from compras_articulo_mes(:DESDE, :HASTA, :RESUMEN, :SUCURSAL) ORDER BY DESCRIPCION"),
              {{QStringLiteral("DESDE"), desde},
               {QStringLiteral("HASTA"), hasta},
               {QStringLiteral("RESUMEN"), resumen},
               {QStringLiteral("SUCURSAL"), fdm->sucursal}});
    // Reached after a refused read too, so the notice does not stay on the screen.
    PanelEspera->hide();
    if (!actual.isEmpty() && CArticulos->isActive()) CArticulos->locate(QStringLiteral("ARTICULO"), actual);
    const bool por_grupo = CBGrupo->isChecked();
    // In a group summary these columns are hidden; the next calculation without it shows them
    // again. The names must match the addColumn calls in the constructor, because the result of
    // columnByField is used without a null test.
    for (const char* c : {"UNIDAD", "CODSUBG", "CODMARC", "CODSUBM", "EXISTEN"})
        DBGridEh1->columnByField(QLatin1String(c))->setVisible(!por_grupo);
    BDetalle->setVisible(!por_grupo);
}

void Tfcmpxarticulo::detalle() {
    if (!CArticulos->isActive() || CArticulos->isEmpty()) return;
    fdm->articulo_elegido = CArticulos->field(QStringLiteral("ARTICULO")).asString();
    // Sends the period as the date boxes have it now, which need not be the one last calculated,
    // since changing a date here does not read again.
    fdm->fecha_desde = core::dateText(desde);
    fdm->fecha_hasta = core::dateText(hasta);
    ventanas::abra(QStringLiteral("Tfdetallecmpa"));
}

void Tfcmpxarticulo::datos_adicionales() {
    if (!CArticulos->isActive() || CArticulos->isEmpty()) return;
    fdm->codigo_detalle = CArticulos->field(QStringLiteral("ARTICULO")).asString();
    ventanas::abra(QStringLiteral("Tfdatosadicart"));
}

// ==================================================================== last purchases of one article

Tfcmpxarti::Tfcmpxarti(QWidget* parent)
    : TMarco(parent, QStringLiteral("Fcmpxarti"), L("Compras por artículo")), articulo(kit::take(fdm->articulo_elegido)) {
    const QDate hoy = QDate::currentDate();
    // Goes back 360 days and then to the first of that month. Outside leap years, 15 March leads
    // to 20 March of the year before and so to 1 March; 28 March leads to 2 April and so to 1
    // April. The list thus spans thirteen or twelve calendar months.
    desde = primero_del_mes(hoy.addDays(-360));
    hasta = ultimo_del_mes(hoy);
    CCompras = datos(QStringLiteral("CCompras"), {});
    EDescripcion = caja("EDescripcion", true);
    EDescripcion->setText(fdmArt->desc_articulo(articulo));
    cuerpo()->addWidget(EDescripcion);
    const Periodo p = fila_periodo(this, cuerpo(), &desde, &hasta, DBGridEh1, [this] { lea(); });
    EDesde = p.desde;
    EHasta = p.hasta;
    CBFiltros = p.filtros;
    DBGridEh1 = rejilla(CCompras, QStringLiteral("DBGridEh1"), QStringLiteral("ConsMovArti"));
    DBGridEh1->setPopupEntries(kit::PopupCopy | kit::PopupSelectAll | kit::PopupPrint | kit::PopupSave);
    DBGridEh1->addColumn("FECHA", "Fecha", 70);
    DBGridEh1->addColumn("PREFIJO", "Pref.", 40);
    DBGridEh1->addColumn("NUMERO", "Número", 55);
    DBGridEh1->addColumn("NUMPROV", "Nro.Prov.", 60);
    DBGridEh1->addColumn("PROVEEDOR", "Proveedor", 160);
    DBGridEh1->addColumn("CANT", "Cant.", 55);
    DBGridEh1->addColumn("UNIDAD", "Unidad", 45);
    DBGridEh1->addColumn("COSTO", "Costo", 75).setDisplayFormat(kDinero);
    DBGridEh1->addColumn("DESCTO", "Dto%", 45);
    DBGridEh1->addColumn("NETO", "Neto", 80).setDisplayFormat(kDinero);
    DBGridEh1->setReadOnly(true);
    doble_clic(DBGridEh1, [this](int) {
        consulte();
        return true;
    });
    BActualizar = boton(L("F5:Actualizar"), QStringLiteral("BActualizar"), [this] { lea(); }, Qt::Key_F5);
    BConsultar = boton(L("F4:Consultar"), QStringLiteral("BConsultar"), [this] { consulte(); }, Qt::Key_F4);
    separe();
    BSalir = boton(L("Esc:Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    bindKey(Qt::Key_Escape, [this] { closeWindow(); });
    // The panel is found through the button's parent, so this must come after the button has been
    // created.
    Panel1 = BSalir->parentWidget();
    // An empty or unreadable colour gives an invalid QColor, and the panel then keeps its normal
    // look. color.name() writes any accepted form as #rrggbb, which the style sheet understands.
    const QColor color(fdm->color_ventana.isEmpty() ? QString() : fdm->color_ventana);
    if (Panel1 && color.isValid())
        Panel1->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 %1);")
                                  .arg(color.name()));
    // Reads at each activation, also after a refused read, as there is no isActive() test here.
    connect(this, &kit::Window::activated, this, [this] { lea(); });
    abra({}, {}, [this] { lea(); });
}

// The rows keep the order in which the procedure returns them: there is no ORDER BY and no title
// click in this window.
void Tfcmpxarti::lea() {
    lea_lista(this, CCompras, DBGridEh1, L("select * FROM COMPRAS_ARTICULO_DETALLE(:ARTI, :DESDE, :HASTA)"),
              {{QStringLiteral("ARTI"), articulo}, {QStringLiteral("DESDE"), desde}, {QStringLiteral("HASTA"), hasta}});
}

void Tfcmpxarti::consulte() {
    if (!CCompras->isActive() || CCompras->isEmpty()) return;
    // IDFACT is not among the grid's columns but must be returned by the procedure. Each row here
    // leads to a purchase invoice, so no document type is tested.
    fdmfact->id_factura = CCompras->field(QStringLiteral("IDFACT")).asString();
    ventanas::abra(QStringLiteral("Tfconsfactcomp"));
}
