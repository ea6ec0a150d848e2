/*
 * Builds three purchasing windows: a picker of customer orders to buy for, an editable list of
 * suggested purchases, and an editor of delivery terms. The first two get their input from fields
 * of the shared data modules, read in the constructor, so a caller must fill those fields before
 * creating the window. They hand results back the same way: the picker through an order id and a
 * supplier, the suggestion list through rows in Csugerido plus a flag. The delivery terms stand
 * apart, leaving loading and saving to the master-window base class.
 */
#include "purchasing/ordenes_auxiliares.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/dialogs.h"
#include "purchasing/captura_compra.h"
#include "purchasing/fdmcmp.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QDate>

// Only the picker is registered as modal, since it answers its caller with a result code through
// done(); the other two just close.
VELMORA_REGISTRE_VENTANA_MODAL(Tfpedxorden)
VELMORA_REGISTRE_VENTANA(Tfordensugerida)
VELMORA_REGISTRE_VENTANA(Tftermentrega)

// ==================================================================== Tfpedxorden

Tfpedxorden::Tfpedxorden(QWidget* parent) : TMarco(parent, QStringLiteral("Fpedxorden"), L("Pedidos por ordenar")) {
    // The date is taken and thereby cleared, while the supplier is only read: it stays in
    // nit_elegido if the user cancels and is replaced by the row's supplier on a selection.
    const QString fecha = kit::take(fdm->fecha_documento);
    const QString nit = fdmter->nit_elegido;
    CDocumentos = datos(QStringLiteral("CDocumentos"), {});
    DBGridEh1 = rejilla(CDocumentos, QStringLiteral("DBGridEh1"));
    DBGridEh1->addColumn(QStringLiteral("PREFIJO"), L("Pref."), 40);
    DBGridEh1->addColumn(QStringLiteral("NUMERO"), L("Número"), 60);
    DBGridEh1->addColumn(QStringLiteral("NUMNEG"), L("Proyecto"), 60);
    DBGridEh1->addColumn(QStringLiteral("FECDOC"), L("Fecha"), 70);
    DBGridEh1->addColumn(QStringLiteral("CLIENTE"), L("Cliente"), 150);
    DBGridEh1->addColumn(QStringLiteral("REFERENCIA"), L("Ref."), 80);
    DBGridEh1->addColumn(QStringLiteral("VALIDEZ"), L("Validez"), 45);
    DBGridEh1->addColumn(QStringLiteral("SUBTOTAL"), L("Subtotal"), 80).setFooter(kit::FooterKind::Sum, QStringLiteral("#,###.00"));
    DBGridEh1->addColumn(QStringLiteral("TOTAL"), L("Total"), 80).setFooter(kit::FooterKind::Sum, QStringLiteral("#,###.00"));
    DBGridEh1->addColumn(QStringLiteral("PROVEEDOR"), L("Nit Prov."), 80);
    DBGridEh1->addColumn(QStringLiteral("NOMPROV"), L("Proveedor"), 150);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->onEnter = [this] { acciones([this] { seleccione(); }); };
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { acciones([this] { seleccione(); }); });
    navegador(CDocumentos, QStringLiteral("DBNavigator1"), kit::NavMoves);
    // The caption names Enter, which the grid handles through onEnter; the button's own shortcut
    // is F4. Both end in seleccione().
    BSelecciona = boton(L("Enter:Selecciona"), QStringLiteral("BSelecciona"), [this] { seleccione(); }, Qt::Key_F4);
    BPendientes = boton(L("F8:Ver pendientes"), QStringLiteral("BPendientes"), [this] { vea_pendientes(); }, Qt::Key_F8);
    separe();
    BSalir = boton(L("Salir"), QStringLiteral("BSalir"), [this] { done(kit::Cancelled); }, Qt::Key_Escape);
    // Date and supplier are captured by value, so the query uses what was read at creation even if
    // the shared fields change afterwards.
    abra({648, 250}, {}, [this, fecha, nit] {
        CDocumentos->openSql(L("select * from pedidos_x_ordenar(:FECHA, 0, :NIT) order by FECDOC desc"),
                             {{QStringLiteral("FECHA"), fecha}, {QStringLiteral("NIT"), nit}});
    });
}

// Both shared fields are written before done(), so they are ready when the caller sees kUno. On an
// empty list nothing is written and the window stays open.
void Tfpedxorden::seleccione() {
    if (CDocumentos->isEmpty()) return;
    fdmfact->id_orden = CDocumentos->field(QStringLiteral("ID")).asString();
    fdmter->nit_elegido = CDocumentos->field(QStringLiteral("PROVEEDOR")).asString();
    done(kUno);
}

void Tfpedxorden::vea_pendientes() {
    if (CDocumentos->isEmpty()) return;
    fdm->tipo_documento = QStringLiteral("0");
    fdm->tipo_destino = QStringLiteral("0");
    fdm->id_documento = CDocumentos->field(QStringLiteral("ID")).asString();
}

// ==================================================================== Tfordensugerida

Tfordensugerida::Tfordensugerida(QWidget* parent)
    : TMarco(parent, QStringLiteral("Fordensugerida"), L("Orden de compra sugerida")) {
    // Taking the supplier clears the shared field, so this local copy is the one that serves both
    // the heading and the query. The warehouse is read without being cleared.
    const QString nit = kit::take(fdmter->nit_elegido);
    const QString bodega = fdmArt->bodega_consulta;
    cabecera(L("Proveedor:"), ENit, QStringLiteral("ENit"), ENombre, QStringLiteral("ENombre"), nit);
    ENombre->setText(fdmter->nombre_proveedor(nit));
    COrdensug = datos(QStringLiteral("COrdensug"), {});
    DBGridEh1 = rejilla(COrdensug, QStringLiteral("DBGridEh1"));
    struct Col {
        const char *campo, *titulo;
        int ancho;
    };
    // The first element spells out Col so that the compiler can deduce the list's type; the bare
    // braces after it convert to Col.
    for (const Col& c : {Col{"ARTICULO", "Artículo", 80}, {"DESCRIPCION", "Descripción", 160}, {"UNIDAD", "Unidad", 50},
                         {"BODEGA", "Bod", 30}, {"EXISTENCIA", "Existencia", 60}, {"RESERVADO", "Reserva", 55},
                         {"ORDENADO", "Ordenado", 55}, {"PROMEDIO", "Prom salidas", 60}, {"VENTAMES", "Ventas mes", 60},
                         {"FECHACMP", "Ult compra", 65}, {"CANTCMP", "Cant compra", 60}, {"SUGERIDO", "Sugerido", 60},
                         {"COSTO", "Costo", 60}, {"DIAS", "Dias", 35}}) {
        kit::GridColumn& col = DBGridEh1->addColumn(L(c.campo), L(c.titulo), c.ancho);
        // SUGERIDO is the one column left editable, and it is the quantity copie() reads.
        if (QLatin1String(c.campo) != QLatin1String("SUGERIDO")) col.setReadOnly();
    }
    DBGridEh1->setTitleClick(kit::TitleClick::LocalSort);
    DBGridEh1->setFooterVisible(true);
    BCopiar = boton(L("F5:Copiar"), QStringLiteral("BCopiar"), [this] { copie(); }, Qt::Key_F5);
    BProveedores = boton(L("F4: Proveedores"), QStringLiteral("BProveedores"),
                         [this] { abra_por_articulo(QStringLiteral("Tfprovxart"), false); }, Qt::Key_F4);
    BReservas = boton(L("F8:Reservas"), QStringLiteral("BReservas"),
                      [this] { abra_por_articulo(QStringLiteral("Tfreservart"), true); }, Qt::Key_F8);
    BOrdenes = boton(L("F9: Ordenes"), QStringLiteral("BOrdenes"),
                     [this] { abra_por_articulo(QStringLiteral("Tfordeninvart"), true); }, Qt::Key_F9);
    BUltcompras = boton(L("F12:Ult.Compras"), QStringLiteral("BUltcompras"), [this] {
        // An empty list and a row with a blank article both end up as an empty string, so the
        // single test below covers the two cases.
        const QString art = COrdensug->isEmpty() ? QString() : COrdensug->field(QStringLiteral("ARTICULO")).asString();
        if (art.isEmpty()) {
            kit::dialogs::information(L("Digite antes el artículo a consultar."), this);
            return;
        }
        fdm->articulo_elegido = art;
        // If the window does not open, the article is withdrawn so that it does not linger in the
        // shared field for a later reader.
        if (!ventanas::abra(QStringLiteral("Tfcmpxarti"))) fdm->articulo_elegido.clear();
    }, Qt::Key_F12);
    separe();
    BSalir = boton(L("ESC: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); }, Qt::Key_Escape);
    abra({880, 352}, {}, [this, nit, bodega] {
        // The numeric fields are declared with their format before the query opens. FECHACMP and
        // DIAS are not in this list and get no format here.
        for (const char* c : {"EXISTENCIA", "RESERVADO", "ORDENADO", "PROMEDIO", "VENTAMES", "CANTCMP", "SUGERIDO", "COSTO"})
            COrdensug->addDecimalField(L(c), 2).setDisplayFormat(QStringLiteral("#,###.##"));
        COrdensug->openSql(L("select * from orden_sugerida_total(:NIT, :BODEGA, :FECHA)"),
                           {{QStringLiteral("NIT"), nit},
                            {QStringLiteral("BODEGA"), bodega},
                            {QStringLiteral("FECHA"), Tfdm::fecha_texto(QDate::currentDate())}});
        // Read once at opening and kept for copie(), where it decides whether negative suggestions
        // are copied.
        cant_cero_ = TMarcoCompra::lineas_en_cero();
    });
}

// The target window is opened by class name and receives no arguments, so article and date must be
// in the shared fields before the call. Without con_fecha, fecha_consulta keeps whatever it held.
void Tfordensugerida::abra_por_articulo(const QString& clase, bool con_fecha) {
    if (COrdensug->isEmpty()) return;
    fdm->articulo_consulta = COrdensug->field(QStringLiteral("ARTICULO")).asString();
    if (con_fecha) fdm->fecha_consulta = Tfdm::fecha_texto(QDate::currentDate());
    ventanas::abra(clase);
}

// Rebuilds Csugerido from the rows worth ordering. With suggestions of 5, 0, blank and -3, only 5
// is copied when cant_cero_ is false; 5 and -3 are copied when it is true.
void Tfordensugerida::copie() {
    if (COrdensug->isEmpty()) return;
    // Posts a quantity still being edited before the loop moves off its row.
    if (COrdensug->isEditing()) COrdensug->post();
    ds::ClientDataset& s = *fdmcmp->Csugerido;
    // An earlier copy may have left the dataset open; it is closed so that createDataSet() starts
    // afresh.
    if (s.isActive()) s.close();
    s.createDataSet();
    // The loop below moves the grid's own dataset, so the user's row is remembered here and
    // restored afterwards.
    const auto marca = COrdensug->bookmark();
    for (COrdensug->first(); !COrdensug->eof(); COrdensug->next()) {
        const ds::Field& sugerido = COrdensug->field(QStringLiteral("SUGERIDO"));
        const QString texto = sugerido.asString();
        if (texto.isEmpty() || sugerido.asDecimal().isZero()) continue;
        if (sugerido.asDecimal() < Decimal() && !cant_cero_) continue;
        s.append();
        s.field(QStringLiteral("Articulo")) = COrdensug->field(QStringLiteral("ARTICULO")).value();
        s.field(QStringLiteral("Bodega")) = COrdensug->field(QStringLiteral("BODEGA")).value();
        s.field(QStringLiteral("Sugerido")) = sugerido.value();
        s.field(QStringLiteral("Unidad")) = COrdensug->field(QStringLiteral("UNIDAD")).value();
        s.post();
    }
    COrdensug->gotoBookmark(marca);
    // Set even when no row qualified, in which case Csugerido is open but empty. An empty
    // suggestion list returns earlier and leaves the flag as it was.
    fdmcmp->copiar_sugerido = true;
    closeWindow();
}

// ==================================================================== Tftermentrega

Tftermentrega::Tftermentrega(QWidget* parent) : TMarcoMaestro(parent, QStringLiteral("Ftermentrega"), L("Términos de entrega")) {
    // The base class's maestro and CTermentrega point to the same dataset.
    maestro = CTermentrega = datos(QStringLiteral("CTermentrega"), L("SELECT * FROM TERMINOS_ENTREGA ORDER BY TEEN_ID"));
    // A limit of -1 means no limit on errors, so one refused row does not stop the rest from being
    // saved.
    max_errores = -1;
    sin_codigo_se_descarta(CTermentrega, QStringLiteral("TEEN_ID"));
    DBGridEh1 = rejilla(CTermentrega, QStringLiteral("DBGridEh1"), QStringLiteral("Termentrega"));
    DBGridEh1->addColumn(QStringLiteral("TEEN_ID"), L("Cód."), 50);
    DBGridEh1->addColumn(QStringLiteral("TEEN_NOM"), L("Nombre"), 180);
    DBGridEh1->addColumn(QStringLiteral("TEEN_OBS"), L("Observación"), 200);
    DBGridEh1->printOptions().pageHeader = QStringLiteral("%[Today]");
    DBNavigator1 = navegador(CTermentrega, QStringLiteral("DBNavigator1"), kit::NavMoves | kit::NavInsert | kit::NavDelete);
    separe();
    boton(L("F2: Grabar"), QStringLiteral("BGrabar"), [this] { grabar(); }, Qt::Key_F2);
    boton(L("Esc: Cancelar"), QStringLiteral("BCancelar"), [this] { closeWindow(); }, Qt::Key_Escape);
    // The dataset is passed for opening here because its SQL has no parameters; the other two
    // windows pass an empty list and run their query in a lambda.
    abra({469, 350}, {CTermentrega});
}
