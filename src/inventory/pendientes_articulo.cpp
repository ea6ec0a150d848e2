/*
 * Lists the reservations or the orders of one article for a date, with Clase choosing the
 * statement, columns and size. The constructor takes the article and date from fdm and builds the
 * grid; lea then composes the statement and opens it. In the orders list a title click goes to
 * ordene, which stores the column in orden_ and calls lea again, so the sorting is done by the
 * database. consulte opens the document of the current row.
 */
#include "inventory/pendientes_articulo.h"

#include "inventory/tipos_lista.h"
#include "platform/ds/dataset.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "shell/consulta_por_tipo.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

VELMORA_REGISTRE_VENTANA(Tfreservart)
VELMORA_REGISTRE_VENTANA(Tfordeninvart)

namespace {

// The columns a title click may order the orders' list by: the statement's own.
const char* const kOrdenables[] = {"FECORD", "PREFIJO", "NUMERO", "PROVEEDOR", "CANTIDAD", "UNIDAD", "FECLLEGA"};

} // namespace

TPendientesArticulo::TPendientesArticulo(QWidget* parent, Clase c)
    : TMarco(parent, c == Clase::Reservas ? QStringLiteral("Freservart") : QStringLiteral("Fordeninvart"),
             c == Clase::Reservas ? L("Reservas por artículo") : L("Ordenes por artículo")),
      clase(c) {
    articulo_ = kit::take(fdm->articulo_consulta);
    fecha_ = Tfdm::texto_fecha(kit::take(fdm->fecha_consulta));
    // Text that does not give a valid date falls back to today, so the query gets a real date.
    if (!fecha_.isValid()) fecha_ = QDate::currentDate();

    const bool reservas = c == Clase::Reservas;
    // Created without a statement because its text depends on clase and orden_; lea supplies it at
    // each read.
    CLista = datos(QStringLiteral("CLista"), {});
    CTipos = datos(QStringLiteral("CTipos"), L(tipos_lista::kSql));
    // NOMTIPO is filled by matching the row's TIPO with TIDO_COD in CTipos. It is not a column of
    // the statement, which is why it cannot be used for ordering.
    CLista->addLookupField(QStringLiteral("NOMTIPO"), ds::FieldType::Text, CTipos, QStringLiteral("TIPO"),
                           QStringLiteral("TIDO_COD"), QStringLiteral("TIDO_NOMCORTO"), 10);
    DBGridEh1 = rejilla(CLista, QStringLiteral("DBGridEh1"), reservas ? L("ReservArti") : L("OrdenInv"));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->addColumn(reservas ? QStringLiteral("FECRES") : QStringLiteral("FECORD"), L("Fecha"), 70);
    DBGridEh1->addColumn(QStringLiteral("NOMTIPO"), L("Tipo"), 60);
    DBGridEh1->addColumn(QStringLiteral("PREFIJO"), L("Prefijo"), 45);
    DBGridEh1->addColumn(QStringLiteral("NUMERO"), L("Número"), 55);
    if (reservas) {
        DBGridEh1->addColumn(QStringLiteral("VENCE"), L("Vence"), 70);
        DBGridEh1->addColumn(QStringLiteral("CLIENTE"), L("Cliente"), 170);
    } else {
        DBGridEh1->addColumn(QStringLiteral("PROVEEDOR"), L("Proveedor"), 170);
    }
    DBGridEh1->addColumn(QStringLiteral("CANTIDAD"), L("Cantidad"), 70).setDisplayFormat(L("#,##0.00"));
    DBGridEh1->addColumn(QStringLiteral("UNIDAD"), L("Unidad"), 50);
    if (!reservas) {
        DBGridEh1->addColumn(QStringLiteral("FECLLEGA"), L("Llega"), 70);
        DBGridEh1->setIncrementalSearch(true);
        DBGridEh1->setSearchTimeout(fdm->duracion_busquedas);
        // The field name is copied into the inner lambda, so the action does not depend on the
        // column reference staying valid.
        DBGridEh1->onTitleClick = [this](const kit::GridColumn& col, bool) {
            acciones([this, campo = col.fieldName()] { ordene(campo); });
        };
    }
    DBGridEh1->onEnter = {};
    doble_clic(DBGridEh1, [this](int) {
        consulte();
        return true;
    });

    BConsultar = boton(L("F4: Consultar"), QStringLiteral("BConsultar"), [this] { consulte(); }, Qt::Key_F4);
    separe();
    BSalir = boton(L("ESC: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });

    abra({}, {CTipos}, [this, reservas] {
        setFixedPlacement(reservas ? QSize(597, 244) : QSize(565, 245));
        lea();
    });
}

void TPendientesArticulo::lea() {
    QString sql = clase == Clase::Reservas ? L("SELECT * FROM RESERVAS_ARTICULO_FECHA(:ARTI, :FECHA)")
                                           : L("SELECT * FROM ORDENES_ARTICULO_FECHA(:ARTI, :FECHA)");
    // A column name cannot be a bound parameter, so it is joined into the text; ordene limits it
    // to the fixed list. TIPO and ID settle ties: a click on FECORD gives ORDER BY FECORD, TIPO,
    // ID.
    if (!orden_.isEmpty()) sql += L(" ORDER BY ") + orden_ + L(", TIPO, ID");
    CLista->openSql(sql, {{QStringLiteral("ARTI"), articulo_}, {QStringLiteral("FECHA"), fecha_}});
}

// Only an exact match with the list changes the order; a click on another title, such as NOMTIPO,
// keeps the current one. There is no direction, so a second click on the same title just reads
// again in the same order.
void TPendientesArticulo::ordene(const QString& campo) {
    for (const char* c : kOrdenables)
        if (campo == QLatin1String(c)) {
            orden_ = campo;
            lea();
            return;
        }
}

void TPendientesArticulo::consulte() {
    if (!CLista->isActive() || CLista->isEmpty()) return;
    // The row already holds the type as a number, so no lookup in CTipos is needed here.
    consulta_tipo::abra(int(CLista->field(QStringLiteral("TIPO")).asInt()), CLista->field(QStringLiteral("ID")).asString());
}
