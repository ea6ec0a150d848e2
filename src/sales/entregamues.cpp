/*
 * Captures and consults deliveries of samples from a warehouse to a vendor. A common base builds
 * the header, line grid, lists and keys; the capture window adds rules that run from one field to
 * the next (code, article, unit, quantity, lot), and the consultation shows one stored delivery
 * read-only. A save settles the open line, checks for lines and an accounting interface, then
 * posts, prints and prepares the next delivery. Windows hand each other ids, articles and
 * warehouses through shared data objects, so those values must be set before the other window is
 * opened.
 */
#include "sales/entregamues.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "sales/fdmfact.h"
#include "shell/contabilizacion.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTimer>

VELMORA_REGISTRE_VENTANA(Tfentregamues)
VELMORA_REGISTRE_VENTANA(Tfconsentregam)

namespace {

// The series query and the audit query spell this 48 out in their SQL text, so a change here has
// to reach them too.
constexpr int kTipo = 48;
// Reads the literal as Latin-1, one character per byte. Accented window texts go through L
// instead, since a multi-byte literal would come out garbled here.
QString C(const char* s) { return QString::fromLatin1(s); }
const QString kSinLineas = QStringLiteral("Debe incluir al menos un item en la entrega.");

// Null and zero count alike, so a quantity that was cleared is refused at the post just as a typed
// 0 is.
bool vacio_o_cero(const ds::Field& f) { return f.isNull() || f.asDecimal().isZero(); }

// The article keeps stock by lots (ARTI_EXIST "L").
bool es_lote(const QString& articulo) {
    // An empty code answers false without going to the database.
    return !articulo.isEmpty() &&
           fdm->Velmora.scalar(L("select arti_exist from articulo where arti_cod = ?"), {articulo}).toString() ==
               QLatin1String("L");
}

} // namespace

// ==================================================================== fields

namespace entrega_muestras {

namespace {
// One row of the field tables below. The meaning of tamano depends on the type: 4 on ENMD_CANT
// gives four decimals, while 8 on ENMD_UNIDAD gives eight characters.
struct Campo {
    const char* nombre;
    ds::FieldType tipo;
    int tamano;   // text size, or the decimals of a decimal field
    bool requerido;
};
// Decimals take their own call because their number means scale and not length. The dataset must
// be without these fields beforehand, as each row adds one.
void defina(ds::ClientDataset* d, std::initializer_list<Campo> campos) {
    for (const Campo& c : campos) {
        if (c.tipo == ds::FieldType::Decimal) d->addDecimalField(L(c.nombre), c.tamano).setRequired(c.requerido);
        else d->addField(L(c.nombre), c.tipo, c.tamano).setRequired(c.requerido);
    }
}
using T = ds::FieldType;
} // namespace

// ENMU_ID alone is required: a new header carries 0 there until the save gives it its id, and the
// remaining columns may be empty while the user is still typing.
void campos_entrega(ds::ClientDataset* d) {
    defina(d, {{"ENMU_ID", T::Integer, 0, true},      {"TIDO_COD", T::Integer, 0, false},
               {"PREF_PRE", T::Text, 4, false},       {"ENMU_NUMERO", T::Text, 10, false},
               {"ENMU_FECHA", T::Date, 0, false},     {"VEND_COD", T::Integer, 0, false},
               {"ENMU_ANULADO", T::Text, 1, false},   {"ENMU_TRANSMIT", T::Text, 1, false},
               {"ENMU_OBS", T::Memo, 0, false},       {"BODE_COD", T::Text, 2, false},
               {"NUMOK", T::Text, 1, false},          {"ENMU_USUARIO", T::Text, 10, false}});
}

// ENMU_ID and ENMD_ITEM are required because together they identify a line. The factor is kept
// beside the quantity and unit so that the line can be turned into base units.
void campos_lineas(ds::ClientDataset* d) {
    defina(d, {{"ENMU_ID", T::Integer, 0, true},      {"ENMD_ITEM", T::Integer, 0, true},
               {"ENMD_CODBAR", T::Text, 15, false},   {"ARTI_COD", T::Text, 15, false},
               {"ENMD_DESC", T::Text, 60, false},     {"BODE_COD", T::Text, 2, false},
               {"ENMD_CANT", T::Decimal, 4, false},   {"ENMD_UNIDAD", T::Text, 8, false},
               {"ENMD_FACTOR", T::Decimal, 4, false}, {"ENMD_LOTE", T::Text, 15, false},
               {"LOTE_VENCE", T::Date, 0, false},     {"ENMD_ANULADO", T::Text, 1, false},
               {"ENMD_TRANSMIT", T::Text, 1, false}});
}

// Same columns as a delivery line under the ENMC_ prefix, plus the customer's NIT and the line's
// own date. Quantity and factor keep the same four decimals as in the delivery lines.
void campos_clientes(ds::ClientDataset* d) {
    defina(d, {{"ENMU_ID", T::Integer, 0, true},      {"ENMC_ITEM", T::Integer, 0, true},
               {"ENMC_NIT", T::Text, 20, false},      {"ENMC_FECHA", T::Date, 0, false},
               {"ENMC_CODBAR", T::Text, 15, false},   {"ARTI_COD", T::Text, 15, false},
               {"ENMC_DESC", T::Text, 60, false},     {"ENMC_CANT", T::Decimal, 4, false},
               {"ENMC_UNIDAD", T::Text, 8, false},    {"ENMC_FACTOR", T::Decimal, 4, false},
               {"ENMC_LOTE", T::Text, 15, false},     {"LOTE_VENCE", T::Date, 0, false},
               {"ENMC_ANULADO", T::Text, 1, false},   {"ENMC_TRANSMIT", T::Text, 1, false},
               {"BODE_COD", T::Text, 2, false}});
}

} // namespace entrega_muestras

// ==================================================================== common layout

TEntregaMuestras::TEntregaMuestras(QWidget* parent, const QString& nombre, const QString& titulo, bool consulta)
    : TMarcoCaptura(parent, nombre, titulo), consulta_(consulta) {
    tipo = kTipo;
    campo_id = C("ENMU_ID");
    campo_prefijo = C("PREF_PRE");
    campo_numero = C("ENMU_NUMERO");
    maestro = CEntrega = datos(C("CEntrega"), fdmfact->TEntrega->commandText());
    lineas = CEntregaDet = datos(C("CEntregaDet"), fdmfact->TEntregadet->commandText());
    // Ties the lines to the header by id. This is why a new line copies ENMU_ID from the header.
    CEntregaDet->setMaster(CEntrega, C("ENMU_ID"));
    // Deleting a header in memory takes its lines with it.
    CEntrega->setCascadeDeletes(true);
    entrega_muestras::campos_entrega(CEntrega);
    entrega_muestras::campos_lineas(CEntregaDet);
    CVendedor = datos(C("CVendedor"), {});
    listas_activacion.emplace_back(CVendedor, C("VEND_COD"));
    // Has to come last: the controls and grid bind to the two datasets and to the vendor list
    // created above.
    disene();
}

// Reads the lists again under the user's branch. Branch 3 sees rows of branch 3 and of 0, the
// shared ones; branch 0 means no branch filter. With solo_prefijos the series alone are refreshed,
// which is enough after a save because their next number has moved.
void TEntregaMuestras::abra_listas(bool solo_prefijos) {
    const bool sucursal = fdm->sucursal != 0;
    const QString filtro = C(" (SUCU_ID = :SUCURSAL OR SUCU_ID = 0)");
    auto abra = [&](ds::ClientDataset* d, const QString& sql) {
        d->close();
        d->setCommandText(sql);
        // The parameter is set when the text carries the branch filter, and after setCommandText,
        // since it belongs to the new text.
        if (sucursal) d->setParam(C("SUCURSAL"), fdm->sucursal);
        d->open();
    };
    abra(CPrefijo, C("SELECT * FROM PREFIJOS WHERE TIDO_COD = 48 AND PREF_ACTIVO = 'S'") +
                       (sucursal ? C(" AND") + filtro : QString()) + C(" ORDER BY PREF_PRE"));
    if (solo_prefijos) return;
    // For a user with a branch the branch filter takes the place of the active-vendor one.
    abra(CVendedor, C("SELECT VEND_COD, VEND_NOMBRE, VEND_NIT, VEND_ESTADO, SUCU_ID FROM VENDEDORES WHERE") +
                        (sucursal ? filtro : C(" VEND_ESTADO = 'A'")) + C(" ORDER BY VEND_NOMBRE"));
    abra(CBodega, C("SELECT * FROM BODEGA") + (sucursal ? C(" WHERE") + filtro : QString()) + C(" ORDER BY BODE_COD"));
}

// Applies the two settings that alter the layout. It needs the controls and grid columns already
// built. With the warehouse column hidden, a line still gets its warehouse from the header or from
// the article's rule.
void TEntregaMuestras::lea_configuracion() {
    auto si = [](const char* p) {
        return fdm->configuracion(C("FACTURACION"), C("DOCUMENTOS"), L(p)) == QLatin1String("SI");
    };
    Fecha->setReadOnly(consulta_ || si("INHABILITAR FECHA EN DOCUMENTOS"));
    GrDetentr->columnByField(C("BODE_COD"))->setVisible(si("PERMITIR CAMBIAR BODEGA POR ITEM"));
}

// Builds the controls for both windows. Other methods find grid columns by field name, so renaming
// a column's field here means changing those look-ups too.
void TEntregaMuestras::disene() {
    kit::Form* fc = formulario(CEntrega);
    kit::Form* fd = formulario(CEntregaDet);
    auto* cab = new QGridLayout;
    auto etiqueta = [this](const QString& t) { return new QLabel(t, this); };
    LoPre = fc->lookup(C("PREF_PRE"), CPrefijo, C("PREF_PRE"), C("PREF_PRE"), {}, C("LoPre"));
    numero = fc->text(C("ENMU_NUMERO"), {}, C("numero"));
    Fecha = fc->date(C("ENMU_FECHA"), {}, C("Fecha"));
    cab->addWidget(etiqueta(L("Entrega:")), 0, 0);
    cab->addWidget(LoPre, 0, 1);
    cab->addWidget(numero, 0, 2);
    cab->addWidget(etiqueta(L("Fecha:")), 0, 3);
    cab->addWidget(Fecha, 0, 4);
    LoVend = fc->lookup(C("VEND_COD"), CVendedor, C("VEND_COD"), C("VEND_NOMBRE"), {}, C("LoVend"));
    cab->addWidget(etiqueta(L("Vendedor:")), 1, 0);
    cab->addWidget(LoVend, 1, 1, 1, 4);
    LoBod = fc->lookup(C("BODE_COD"), CBodega, C("BODE_COD"), C("BODE_NOM"), {}, C("LoBod"));
    cab->addWidget(etiqueta(L("Bodega:")), 2, 0);
    cab->addWidget(LoBod, 2, 1, 1, 4);
    // The consultation changes nothing, so it gets no buttons for searching a delivery, vendor or
    // warehouse.
    if (!consulta_) {
        cab->addWidget(tres_puntos(C("SBBuscar"), [] { ventanas::abra(C("Tfbuscentregam")); }), 0, 5);
        cab->addWidget(tres_puntos(C("SBVendedor"), [] { ventanas::abra(C("Tfvendedores")); }), 1, 5);
        cab->addWidget(tres_puntos(C("SBBodega"), [] { ventanas::abra(C("TFBodega")); }), 2, 5);
    }
    cuerpo()->addLayout(cab);

    GrDetentr = rejilla(CEntregaDet, C("GrDetentr"), C("Entradas"));
    rejilla_lineas = GrDetentr;
    GrDetentr->addColumn(C("ENMD_CODBAR"), L("Artículo"), 110);
    GrDetentr->addColumn(C("BODE_COD"), L("Bod."), 40);
    GrDetentr->addColumn(C("ENMD_CANT"), L("Cantidad"), 70);
    // The pick list starts empty because it depends on the line's article; the capture fills it
    // when a code is accepted or a line is checked again. The lot list is filled in the same
    // manner when a lot is chosen.
    GrDetentr->addColumn(C("ENMD_UNIDAD"), L("Unidad"), 65).setPickList({});
    GrDetentr->addColumn(C("ENMD_LOTE"), L("Lote"), 90).setPickList({});
    GrDetentr->addColumn(C("LOTE_VENCE"), L("Vencimiento"), 80);
    GrDetentr->setPopupEntries(kit::PopupCopy | kit::PopupPaste | kit::PopupSelectAll | kit::PopupPrint | kit::PopupSave);
    if (consulta_) GrDetentr->setReadOnly(true);

    auto* pie = new QGridLayout;
    Desc = fd->text(C("ENMD_DESC"), {}, C("Desc"));
    NomBod = new QLineEdit(this);
    NomBod->setObjectName(C("NomBod"));
    NomBod->setReadOnly(true);
    NomBod->setFocusPolicy(Qt::NoFocus);
    DBObs = fc->memo(C("ENMU_OBS"), {}, C("DBObs"));
    kit::setLines(DBObs, 2);
    pie->addWidget(etiqueta(L("Descripción:")), 0, 0);
    pie->addWidget(Desc, 0, 1);
    pie->addWidget(etiqueta(L("Bodega:")), 1, 0);
    pie->addWidget(NomBod, 1, 1);
    pie->addWidget(etiqueta(L("Observación:")), 2, 0);
    pie->addWidget(DBObs, 2, 1);
    LRegistro = etiqueta({});
    LRegistro->setObjectName(C("LRegistro"));
    pie->addWidget(LRegistro, 3, 1, Qt::AlignRight);
    cuerpo()->addLayout(pie);
    // The grid is left out on purpose: it is read-only but enabled, so the lines can still be
    // scrolled and double-clicked.
    if (consulta_)
        for (QWidget* w : std::initializer_list<QWidget*>{LoPre, numero, Fecha, LoVend, LoBod, Desc, DBObs})
            w->setEnabled(false);
    // The capture replaces this handler with its own in reglas, which therefore has to call
    // nombre_bodega itself.
    CEntregaDet->afterScroll = [this](ds::ClientDataset&) { nombre_bodega(); };
}

// Shows the name of the current line's warehouse, or nothing when there is no line, no warehouse
// or the warehouse list is still closed. A line being typed counts even if the dataset has no
// stored row, hence the isEditing test.
void TEntregaMuestras::nombre_bodega() {
    const QString bodega = CEntregaDet->isEmpty() && !CEntregaDet->isEditing()
                               ? QString()
                               : CEntregaDet->field(C("BODE_COD")).asString();
    NomBod->setText(bodega.isEmpty() || !CBodega->isActive()
                        ? QString()
                        : CBodega->lookup(C("BODE_COD"), {fb::Value(bodega)}, C("BODE_NOM")).toString());
}

// Returns an empty text when there is no current line, so callers can test the result instead of
// the state of the dataset. A first line still being typed does count.
QString TEntregaMuestras::articulo_linea() const {
    if (!CEntregaDet->isActive() || (CEntregaDet->isEmpty() && !CEntregaDet->isEditing())) return {};
    return CEntregaDet->field(C("ARTI_COD")).asString();
}

QDate TEntregaMuestras::fecha() const {
    return CEntrega->field(C("ENMU_FECHA")).asDate();
}

// The stock window takes its article, date and warehouse from the shared data objects, so all
// three are written before it is opened.
void TEntregaMuestras::existencias() {
    fdm->articulo_consulta = articulo_linea();
    fdm->fecha_consulta = Tfdm::fecha_texto(fecha());
    fdmArt->bodega_consulta = CEntregaDet->isEmpty() ? QString() : CEntregaDet->field(C("BODE_COD")).asString();
    ventanas::abra(C("TFExistencias"));
}

// Without an article on the line, the shared choice is left as it was and the search opens on
// that.
void TEntregaMuestras::busque_articulo() {
    const QString art = articulo_linea();
    if (!art.isEmpty()) fdm->articulo_elegido = art;
    ventanas::abra(C("TFBuscarti"));
}

void TEntregaMuestras::datos_adicionales() {
    fdm->codigo_detalle = articulo_linea();
    ventanas::abra(C("Tfdatosadicart"));
}

// Binds the keys and double clicks that both windows share. Each key's action goes through
// acciones, as the window's buttons do, except that the double click handler acts directly.
void TEntregaMuestras::teclas_consulta() {
    auto tecla = [this](QKeyCombination k, std::function<void()> accion) {
        bindKey(k, [this, accion] { acciones(accion); });
    };
    tecla(Qt::Key_F8, [this] { existencias(); });
    tecla(Qt::Key_F9, [this] { busque_articulo(); });
    tecla(QKeyCombination(Qt::ShiftModifier, Qt::Key_F6), [this] { datos_adicionales(); });
    setEnterAsTab(true);
    doble_clic(GrDetentr, [this](int columna) {
        const QString campo = GrDetentr->column(columna).fieldName();
        // Tested before the article, because the search must also open on a line that has no
        // article yet.
        if (campo == QLatin1String("ENMD_CODBAR")) {
            busque_articulo();
            return true;
        }
        if (articulo_linea().isEmpty()) return false;
        if (campo == QLatin1String("BODE_COD") || campo == QLatin1String("ENMD_CANT") || campo == QLatin1String("ENMD_UNIDAD")) {
            fdm->articulo_consulta = articulo_linea();
            fdm->fecha_consulta = Tfdm::fecha_texto(fecha());
            ventanas::abra(C("TFExistencias"));
            return true;
        }
        // The column is compared first, so the article query runs just for a double click on the
        // lot. An article without lots falls through to false and no window opens.
        if (campo == QLatin1String("ENMD_LOTE") && es_lote(articulo_linea())) {
            fdm->articulo_consulta = articulo_linea();
            fdm->bodega_lotes = CEntregaDet->field(C("BODE_COD")).asString();
            ventanas::abra(C("Tflistalotes"));
            return true;
        }
        return false;
    });
}

// ==================================================================== capture

Tfentregamues::Tfentregamues(QWidget* parent)
    : TEntregaMuestras(parent, C("Fentregamues"), L("Entrega muestras al vendedor"), false) {
    procedimiento_id = C("CAMBIE_ID_ENTREGA");
    campo_codigo_linea = C("ENMD_CODBAR");
    campo_articulo_reemplaza = C("ARTI_COD");
    pregunta_captura = false;   // the window asks its own question
    // The text still in the focused control is committed first; otherwise the save would miss the
    // last value typed. If it cannot be committed, nothing is saved.
    boton(L("F2: Grabar"), C("BGrabar"), [this] {
        if (kit::commitTyping(this)) grabar();
    }, Qt::Key_F2);
    boton(L("ESC: Cancelar"), C("BCancelar"), [this] { acciones([this] { cancele(); }); });
    bindKey(Qt::Key_F4, [this] { ventanas::abra(C("Tfbuscentregam")); });
    bindKey(Qt::Key_Escape, [this] { acciones([this] { cancele(); }); });
    teclas_consulta();
    // Leaving the grid or pasting into it must not leave a half-typed line behind: it is posted if
    // it has an article and dropped if not.
    al_salir_rejilla = [this] { asiente_o_descarte_linea(); };
    GrDetentr->beforePaste = [this] { asiente_o_descarte_linea(); };
    // A vendor chosen in the vendors window is picked up when this window becomes active again.
    // The header is put in edit first, since it may have been posted by an earlier save attempt.
    al_activar = [this] {
        if (!fdmter->vendedor_elegido.isEmpty()) {
            const QString v = kit::take(fdmter->vendedor_elegido);
            if (!CEntrega->isEditing()) CEntrega->edit();
            CEntrega->field(C("VEND_COD")) = v.toInt();
        }
    };
    valide = [this] { return valide_entrega(); };
    // Runs inside the save's own transaction, so if the save rolls back the leftover delivery is
    // still there to be offered again. The flag is cleared after a successful save, so later
    // deliveries skip this step.
    CEntrega->beforeCommit = [this](fb::Transaction& tr) {
        if (recuperada_) fdm->Velmora.exec(tr, L("delete from entrega_muestras where enmu_id = ?"), {0});
    };
    despues_de_grabar = [this] { tras_grabar_entrega(); };
    // The rules must be in place before abra runs inicie, because filling the header relies on
    // them to bring the number.
    reglas();
    // Id 0 marks a delivery that was never properly registered; the first open in inicie looks for
    // exactly that one.
    CEntrega->setParam(C("ID"), 0);
    abra({}, {}, [this] { inicie(); });
    setPlacement(kit::cascaded({543, 393}));
}

// Ends in one of two ways: with a header in edit under a series, blank or recovered, or with Abort
// and the window closing. The leftover check comes first because it uses the id 0 set by the
// constructor.
void Tfentregamues::inicie() {
    // Step 1: a delivery left with id 0 is deleted or recovered.
    const bool recuperada = [&] {
        CEntrega->open();
        if (CEntrega->isEmpty()) return false;
        switch (kit::dialogs::abortRetry(
            L("Se encontró una entrega previa que no está correctamente registrada. Desea Eliminarla o Recuperarla?"), this)) {
        case kit::dialogs::Answer::Abort:
            // Lines go before their header so that none is left without one. The dataset is then
            // reopened, as it still holds the rows just deleted.
            fdm->Velmora.exec(L("delete from entrega_muestras_detalle where enmu_id = ?"), {0});
            fdm->Velmora.exec(L("delete from entrega_muestras where enmu_id = ?"), {0});
            CEntrega->close();
            CEntrega->open();
            return false;
        default:   // Retry (or the box closed): its lines stay
            return true;
        }
    }();
    // Step 2: without a series of type 48 the window closes.
    abra_listas();
    if (CPrefijo->isEmpty()) {
        kit::dialogs::information(L("Debe crear antes un prefijo válido para el documento."), this);
        // Closing is put off to the event loop because the window is still being opened; Abort
        // then stops the rest of that opening.
        QTimer::singleShot(0, this, &kit::Window::closeWindow);
        throw ds::Abort();
    }
    // With a single series there is nothing to choose.
    LoPre->setEnabled(CPrefijo->recordCount() > 1);
    lea_configuracion();
    if (!recuperada) {
        CEntrega->close();
        CEntrega->setParam(C("ID"), -1);   // the window only ever adds deliveries
        CEntrega->open();
        nuevo_encabezado();
        return;
    }
    // The stored id-0 rows are taken as a new delivery with the same lines (their items
    // kept, new lines after the highest); the save writes it under its new id and removes
    // the leftover rows in the same transaction.
    using Fila = std::vector<std::pair<QString, fb::Value>>;
    auto copia = [](ds::ClientDataset* d) {
        Fila f;
        for (int i = 0; i < d->fieldCount(); ++i) f.emplace_back(d->field(i).name(), d->field(i).value());
        return f;
    };
    // Header and lines are copied by field name before the dataset is closed, because closing
    // discards the rows.
    const Fila cabecera = copia(CEntrega);
    std::vector<Fila> filas;
    for (CEntregaDet->first(); !CEntregaDet->eof(); CEntregaDet->next()) filas.push_back(copia(CEntregaDet));
    CEntrega->close();
    CEntrega->setParam(C("ID"), -1);
    CEntrega->open();
    {
        // The stored values must go back exactly as they were. With the rules active, setting the
        // quantity would check stock and might zero it, and setting the article might change the
        // warehouse.
        ds::RulesSuspended sin_reglas(*CEntrega);
        ds::RulesSuspended sin_reglas_lineas(*CEntregaDet);
        CEntrega->append();
        // Series and number are skipped: the old ones may no longer be valid, and both are
        // assigned again below.
        for (const auto& [campo, valor] : cabecera)
            if (campo != QLatin1String("PREF_PRE") && campo != QLatin1String("ENMU_NUMERO")) CEntrega->field(campo) = valor;
        CEntrega->post();
        contador = 0;
        for (const Fila& f : filas) {
            CEntregaDet->append();
            for (const auto& [campo, valor] : f) CEntregaDet->field(campo) = valor;
            // Keeps the highest item rather than the number of lines: items 1, 2 and 5 leave 5
            // here, so the next line becomes 6 and cannot repeat a number.
            contador = std::max(contador, int(CEntregaDet->field(C("ENMD_ITEM")).asInt()));
            CEntregaDet->post();
        }
    }
    recuperada_ = true;
    CEntrega->edit();
    CPrefijo->first();
    CEntrega->field(C("PREF_PRE")) = CPrefijo->field(C("PREF_PRE")).asString();
    prefijo_cambiado(CEntrega->field(C("PREF_PRE")));   // its next number, even for the same series
}

// Starts a blank delivery, discarding any header still in edit. The given series is kept if the
// list still has it; an empty or vanished one falls back to the first. The series list must be
// open and not empty.
void Tfentregamues::nuevo_encabezado(const QString& serie) {
    if (CEntrega->isEditing()) CEntrega->cancel();
    CEntrega->append();
    CEntrega->field(C("ENMU_ID")) = 0;
    CEntrega->field(C("ENMU_ANULADO")) = C("N");
    CEntrega->field(C("ENMU_TRANSMIT")) = C("N");
    CEntrega->field(C("ENMU_FECHA")) = QDate::currentDate();
    CEntrega->field(C("NUMOK")) = C("N");
    CEntrega->field(C("ENMU_USUARIO")) = fdm->usuario;
    // Items start again at 1, and clearing asentada_ keeps scrolling from checking lines again
    // until this header is posted.
    contador = 0;
    asentada_ = false;
    if (serie.isEmpty() || !CPrefijo->locate(C("PREF_PRE"), fb::Value(serie))) CPrefijo->first();
    // Assigned after the rest because its rule, prefijo_cambiado, goes on to fill the number and
    // look up the interface.
    CEntrega->field(C("PREF_PRE")) = CPrefijo->field(C("PREF_PRE")).asString();
}

// Connects the fields with their rules. A rule that assigns another field sets off that field's
// rule in turn, so the order of assignments inside the rules matters.
void Tfentregamues::reglas() {
    auto regla = [this](ds::ClientDataset* d, const char* campo, void (Tfentregamues::*metodo)(ds::Field&)) {
        d->field(C(campo)).onChange = [this, metodo](ds::Field& f) { (this->*metodo)(f); };
    };
    regla(CEntrega, "PREF_PRE", &Tfentregamues::prefijo_cambiado);
    regla(CEntrega, "ENMU_NUMERO", &Tfentregamues::numero_cambiado);
    CEntrega->field(C("ENMU_FECHA")).onChange = [](ds::Field& f) { fdm->valide_fecha(f); };
    // From here on revalide_linea is active. nuevo_encabezado turns it off again.
    CEntrega->afterPost = [this](ds::ClientDataset&) { asentada_ = true; };
    CEntregaDet->onNewRecord = [this](ds::ClientDataset& d) { nueva_linea(d); };
    regla(CEntregaDet, "ENMD_CODBAR", &Tfentregamues::codigo_cambiado);
    regla(CEntregaDet, "ARTI_COD", &Tfentregamues::articulo_cambiado);
    regla(CEntregaDet, "ENMD_UNIDAD", &Tfentregamues::unidad_cambiada);
    regla(CEntregaDet, "ENMD_CANT", &Tfentregamues::cantidad_cambiada);
    regla(CEntregaDet, "ENMD_LOTE", &Tfentregamues::lote_cambiado);
    CEntregaDet->field(C("BODE_COD")).onChange = [this](ds::Field&) { nombre_bodega(); };
    CEntregaDet->beforePost = [this](ds::ClientDataset& d) { antes_de_grabar_linea(d); };
    // Takes the place of the handler set in the base layout.
    CEntregaDet->afterScroll = [this](ds::ClientDataset&) {
        nombre_bodega();
        // The apply moves through the lines it has just stored once it has merged them; the
        // next delivery replaces them at once, so they are not read again article by article.
        if (linea_guardada()) return;
        // The lote flag belongs to the current line and must follow it. During an edit it is left
        // alone, because codigo_cambiado has already set it for the article being typed.
        if (!CEntregaDet->isEditing()) {
            lote = es_lote(articulo_linea());
            columnas_lote();
        }
        revalide_linea();
    };
}

// ---- header

void Tfentregamues::prefijo_cambiado(ds::Field& f) {
    // Moves the series list to the chosen row, since the number and the automatic numbering flag
    // are read from there. An unknown series changes nothing.
    const QString pref = f.asString();
    if (pref.isEmpty()) return;
    if (!CPrefijo->locate(C("PREF_PRE"), fb::Value(pref))) return;
    // Set before the number: that assignment runs numero_cambiado, which passes actual_ to the
    // validation.
    actual_ = CPrefijo->field(C("PREF_ACTUAL")).asString();
    CEntrega->field(C("ENMU_NUMERO")) = actual_;
    numero->setReadOnly(CPrefijo->field(C("PREF_AUTO")).asString() == QLatin1String("S"));
    // After a save, con_interfaz_ holds the series whose interface was just found, which spares a
    // second look-up.
    if (pref != con_interfaz_) fdmfact->abre_interfaz(kTipo, pref, false);
}

void Tfentregamues::numero_cambiado(ds::Field& f) {
    // Works by length: up to five characters are padded and come back through this rule, six are
    // validated, and other lengths are left as typed. A typed 123 thus passes twice, first to be
    // padded and then to be validated.
    const QString n = f.asString();
    if (n.isEmpty()) return;
    if (n.size() <= 5) {
        f = Tfdm::complete_numero(n);   // the rule runs again on the padded number
        return;
    }
    if (n.size() != 6) return;
    const QString pref = CEntrega->field(C("PREF_PRE")).asString();
    // On refusal the number is cleared; that runs this rule again, which returns at once on the
    // empty text.
    if (!fdm->valide_numero(kTipo, pref, actual_, f)) {
        f.clear();
        return;
    }
    if (!fdmfact->id_entrega_muestras.isEmpty()) {
        // The user chose to consult the delivery that holds the number.
        ventanas::abra(C("Tfconsentregam"));
        // The window goes back to its own next number. The rules are suspended because that number
        // needs no new validation, which could ask the user again.
        ds::RulesSuspended sin_reglas(*CEntrega);
        f = actual_;
    }
}

// ---- lines

void Tfentregamues::columnas_lote() {
    // Lot and expiry are the user's only for an article kept by lots.
    for (const char* c : {"ENMD_LOTE", "LOTE_VENCE"}) GrDetentr->columnByField(C(c))->setReadOnly(!lote);
}

// Gives a new line its link to the header, its item number and the header's warehouse. A header
// without warehouse leaves it empty, and the line cannot be posted until it has one.
void Tfentregamues::nueva_linea(ds::ClientDataset& d) {
    d.field(C("ENMU_ID")) = CEntrega->field(C("ENMU_ID")).value();
    d.field(C("ENMD_ITEM")) = ++contador;
    d.field(C("ENMD_ANULADO")) = C("N");
    d.field(C("ENMD_TRANSMIT")) = C("N");
    d.field(C("BODE_COD")) = CEntrega->field(C("BODE_COD")).value();
    // The quantity rule has no effect at this point: existencia stops because the line has no
    // article yet.
    d.field(C("ENMD_CANT")) = 0;
    lote = false;
    columnas_lote();
}

// Resolves what was typed into an article and prepares the line for it: description, unit, lot
// columns and unit list. Text starting with a question mark opens the search instead.
void Tfentregamues::codigo_cambiado(ds::Field& f) {
    const QString valor = f.asString();
    if (valor.isEmpty()) {
        // A cleared code leaves no article: the line is dropped when it is settled.
        CEntregaDet->field(C("ARTI_COD")).clear();
        CEntregaDet->field(C("ENMD_DESC")).clear();
        return;
    }
    if (valor.startsWith(u'?')) {
        busque_articulo();
        return;
    }
    ds::ClientDataset& d = *CEntregaDet;
    // Emptied before the validation because an empty description afterwards is the sign that no
    // article was found.
    d.field(C("ENMD_DESC")).clear();
    d.field(C("ENMD_UNIDAD")).clear();
    lote = fdmArt->valide_articulo(valor, d.field(C("ARTI_COD")), d.field(C("ENMD_DESC")), d.field(C("ENMD_UNIDAD")));
    columnas_lote();
    if (d.field(C("ENMD_DESC")).asString().isEmpty()) {
        // Clearing the code runs this rule again with an empty value, and that pass clears the
        // article and description.
        f.clear();
        return;
    }
    const QString art = d.field(C("ARTI_COD")).asString();
    if (fdmArt->estado_articulo(art) == QLatin1String("I")) {
        fdm->mostrar_advertencia(L("El artículo está inactivo."));
        f.clear();
        d.field(C("ARTI_COD")).clear();
        return;
    }
    Desc->setReadOnly(!fdmArt->descvar_articulo(art));
    fdmArt->lista_unidades(art, unidades_);
    GrDetentr->columnByField(C("ENMD_UNIDAD"))->setPickList(unidades_);
    const QString bodega = d.field(C("BODE_COD")).asString();
    // The post demands a lot and an expiry from a lot article, even where bodega_lote is false.
    // Lot 1 fills the first, and lote_cambiado, if that lot is unknown, fills the second with
    // 9999-12-31.
    if (!bodega.isEmpty() && lote && !fdmArt->bodega_lote(bodega)) d.field(C("ENMD_LOTE")) = C("1");
}

// The database proposes the warehouse from the article, date, branch and the line's present
// warehouse. A null answer keeps the one the line has.
void Tfentregamues::articulo_cambiado(ds::Field& f) {
    const QString art = f.asString();
    if (art.isEmpty()) return;
    fdmArt->mostrar_alerta_articulo(art, fecha());
    const fb::Value bodega =
        fdm->Velmora.scalar(L("select bode_cod from bodega_facturacion(?, ?, ?, ?, 1)"),
                            {art, fecha(), fdm->sucursal, CEntregaDet->field(C("BODE_COD")).asString()});
    if (!bodega.isNull()) CEntregaDet->field(C("BODE_COD")) = bodega.toString();
}

// True means the quantity may stand. Read the call by its use and not its name: a true from
// existencia_insuficiente is the pass, and false sets the quantity to 0 and moves the grid to the
// column named in volver.
bool Tfentregamues::existencia(const char* volver) {
    ds::ClientDataset& d = *CEntregaDet;
    const QString art = d.field(C("ARTI_COD")).asString();
    if (art.isEmpty()) return false;
    if (fdmArt->existencia_insuficiente(art, d.field(C("BODE_COD")).asString(), fecha(), d.field(C("ENMD_CANT")).asDecimal(),
                                        d.field(C("ENMD_UNIDAD")).asString(), false))
        return true;
    // Zeroing the quantity would otherwise run cantidad_cambiada and check the stock again. The
    // previous value of the guard returns on leaving, so a caller that had already set it stays
    // guarded.
    QScopedValueRollback<bool> dentro(en_cantidad_, true);
    d.field(C("ENMD_CANT")) = 0;
    if (auto* c = GrDetentr->columnByField(C(volver))) {
        for (int i = 0; i < GrDetentr->columnCount(); ++i)
            if (&GrDetentr->column(i) == c) GrDetentr->setCurrentColumn(i);
    }
    return false;
}

// Offers the lots and stores the chosen one. The list is asked for in base units, so 3 units of
// factor 12 look for 36; both callers store ENMD_FACTOR first for that reason.
void Tfentregamues::elija_lote() {
    ds::ClientDataset& d = *CEntregaDet;
    const QString art = d.field(C("ARTI_COD")).asString();
    const QString bodega = d.field(C("BODE_COD")).asString();
    QStringList lotes;
    fdmArt->lista_lotes(art, bodega, d.field(C("ENMD_CANT")).asDecimal() * d.field(C("ENMD_FACTOR")).asDecimal(), lotes);
    GrDetentr->columnByField(C("ENMD_LOTE"))->setPickList(lotes);
    QString elegido;
    // seleccione_lote is given the quantity field itself, and the guard keeps a change made there
    // from starting the quantity rule.
    QScopedValueRollback<bool> dentro(en_cantidad_, true);
    fdmArt->seleccione_lote(art, bodega, d.field(C("ENMD_CANT")), d.field(C("ENMD_UNIDAD")).asString(), elegido);
    // Sets off lote_cambiado, which looks up the expiry; an empty choice is ignored there.
    d.field(C("ENMD_LOTE")) = elegido;
}

void Tfentregamues::unidad_cambiada(ds::Field& f) {
    const QString art = articulo_linea();
    if (art.isEmpty() || f.asString().isEmpty()) return;
    // Kept for comparison because valide_unidad receives the field and may replace the unit, in
    // which case the nested run of this rule has done the work.
    const QString antes = f.asString();
    fdmArt->valide_unidad(art, f);
    if (f.asString() != antes) return;   // replaced: the rule ran for the article's unit
    // Stored before the stock and lot steps, as elija_lote multiplies by it.
    CEntregaDet->field(C("ENMD_FACTOR")) = fdmArt->factor_unidad(art, f.asString());
    if (!existencia("ENMD_CANT")) return;
    if (lote) elija_lote();
}

void Tfentregamues::cantidad_cambiada(ds::Field& f) {
    // The guard covers the quantity being written by existencia or by the lot selection. Without
    // it each of those writes would start the check again from inside itself.
    if (en_cantidad_ || f.isNull()) return;
    QScopedValueRollback<bool> dentro(en_cantidad_, true);
    if (!existencia("ENMD_UNIDAD")) return;
    if (lote) {
        const QString art = articulo_linea();
        CEntregaDet->field(C("ENMD_FACTOR")) = fdmArt->factor_unidad(art, CEntregaDet->field(C("ENMD_UNIDAD")).asString());
        elija_lote();
    }
}

// Brings the expiry of the lot. Articles without lots and empty lots are ignored.
void Tfentregamues::lote_cambiado(ds::Field& f) {
    if (!lote || f.asString().isEmpty()) return;
    const QString art = articulo_linea();
    const fb::Value vence =
        fdm->Velmora.scalar(L("select lote_vence from lotes where arti_cod = ? and lote_nro = ?"), {art, f.asString()});
    if (!vence.isNull()) {
        CEntregaDet->field(C("LOTE_VENCE")) = vence;
        return;
    }
    // The first query gives null both for a missing lot and for a lot with no date. This one tells
    // them apart: a known lot without a date leaves the expiry to the user, while an unknown one
    // may get the far date.
    const bool existe =
        !fdm->Velmora.scalar(L("select 1 from lotes where arti_cod = ? and lote_nro = ?"), {art, f.asString()}).isNull();
    if (!existe && !fdmArt->bodega_lote(CEntregaDet->field(C("BODE_COD")).asString()))
        CEntregaDet->field(C("LOTE_VENCE")) = QDate(9999, 12, 31);
}

void Tfentregamues::antes_de_grabar_linea(ds::ClientDataset& d) {
    // Does not return: it shows the message and throws, so each check below can rely on the
    // earlier ones having passed.
    auto rechace = [this](const QString& texto) {
        kit::dialogs::information(texto, this);
        throw ds::Abort();   // the line stays in edit
    };
    if (d.field(C("ARTI_COD")).asString().isEmpty()) {
        d.cancel();
        // Gives the item number back: if the dropped line was 4, contador returns to 3 and the
        // next line is 4 again.
        --contador;
        throw ds::Abort();
    }
    if (vacio_o_cero(d.field(C("ENMD_CANT")))) rechace(L("No puede dejar la cantidad en cero."));
    if (lote) {
        if (d.field(C("ENMD_LOTE")).asString().isEmpty()) rechace(L("Debe indicar un número de lote para el artículo."));
        if (d.field(C("LOTE_VENCE")).isNull()) rechace(L("Debe indicar la fecha de vencimiento del lote."));
    }
    const QString bodega = d.field(C("BODE_COD")).asString();
    if (bodega.isEmpty()) rechace(L("Debe indicar una bodega para el movimiento."));
    // Checked against the warehouses offered to this user, because a code can be typed in the grid
    // as well as chosen.
    if (!bodega_ofrecida(bodega)) rechace(L("La bodega indicada no existe."));
}

// Settles the line before anything that leaves it. tryPost runs the checks of
// antes_de_grabar_linea; if they refuse the line it stays in edit, so callers test isEditing
// afterwards.
void Tfentregamues::asiente_o_descarte_linea() {
    if (!CEntregaDet->isEditing()) return;
    if (CEntregaDet->field(C("ARTI_COD")).asString().isEmpty()) {
        CEntregaDet->cancel();
        return;
    }
    CEntregaDet->tryPost();
}

bool Tfentregamues::linea_guardada() const {
    // The capture's lines are all pending until a save stores them (a recovered delivery's
    // lines too are taken as new ones).
    return !CEntregaDet->isEmpty() && !CEntregaDet->isEditing() && CEntregaDet->rowStatus() == ds::RowStatus::Unchanged;
}

// When the user moves to a line after the header has been posted, for example after a save that
// did not finish, the line is put in edit and its article data is read again. It refreshes the lot
// flag, description access and unit list, which belong to the current line.
void Tfentregamues::revalide_linea() {
    if (!asentada_ || CEntregaDet->isEditing() || CEntregaDet->isEmpty()) return;
    const QString art = articulo_linea();
    if (art.isEmpty()) return;
    CEntregaDet->edit();
    // The wait message is held back during these reads, and the earlier setting returns on
    // leaving, even by an exception.
    QScopedValueRollback<bool> sin_espera(fdm->sin_mensaje_espera, true);
    ds::ClientDataset& d = *CEntregaDet;
    lote = fdmArt->valide_articulo(d.field(C("ENMD_CODBAR")).asString(), d.field(C("ARTI_COD")), d.field(C("ENMD_DESC")),
                                   d.field(C("ENMD_UNIDAD")));
    columnas_lote();
    Desc->setReadOnly(!fdmArt->descvar_articulo(art));
    fdmArt->lista_unidades(art, unidades_);
    GrDetentr->columnByField(C("ENMD_UNIDAD"))->setPickList(unidades_);
}

// ---- save

bool Tfentregamues::valide_entrega() {
    // Must come before the count of lines: an empty line being typed is dropped and so does not
    // pass for an item. If the line was refused it is still in edit, and the save stops.
    asiente_o_descarte_linea();
    if (CEntregaDet->isEditing()) return false;
    if (CEntregaDet->isEmpty()) {
        kit::dialogs::information(kSinLineas, this);
        return false;
    }
    // Looked up last, once there is something to save. The result is kept for the posting after
    // the save, and 0 stops the save.
    interfaz = fdmfact->abre_interfaz(kTipo, CEntrega->field(C("PREF_PRE")).asString(), true);
    return interfaz != 0;
}

// Runs once the delivery is stored. Id and series are read first, because the header is closed
// further down to make room for the next one.
void Tfentregamues::tras_grabar_entrega() {
    recuperada_ = false;
    const int id = int(CEntrega->field(C("ENMU_ID")).asInt());
    const QString pref = CEntrega->field(C("PREF_PRE")).asString();
    const int idc = fdmfact->contabilice_entregam(id, interfaz);
    // A result of 0 skips the accounting step, but the delivery is printed all the same.
    if (idc != 0) {
        fdm->contabiliza_tipodoc = kTipo;
        fdm->contabiliza_iddoc = id;
        contabilizacion::procese(kTipo, id, idc, this);
    }
    // The print window reads the id from here. It is modal, so the next delivery is not prepared
    // until it closes.
    fdmfact->id_entrega_muestras = QString::number(id);
    ventanas::abra_modal(C("Tfimprentregam"));
    // The next delivery under the saved series, numbered from the series list read again
    // first (one look-up of the number and the interface, not one for a stale list too).
    CEntrega->close();
    CEntrega->open();
    abra_listas(true);
    {
        QScopedValueRollback<QString> hallada(con_interfaz_, pref);   // found by this save's validation
        nuevo_encabezado(pref);
    }
    numero->setFocus();
}

// An open line without article is dropped first so that it does not count as data to lose. The
// question is asked when lines remain; a header with no lines is discarded without asking.
void Tfentregamues::cancele() {
    if (CEntregaDet->isEditing() && CEntregaDet->field(C("ARTI_COD")).asString().isEmpty()) CEntregaDet->cancel();
    const bool con_lineas = CEntregaDet->isActive() && (!CEntregaDet->isEmpty() || CEntregaDet->isEditing());
    if (con_lineas && !kit::dialogs::askDestructive(L("Si cancela ahora perderá los datos no grabados, continuar?"), this)) return;
    descarte();
    closeWindow();
}

// ==================================================================== consultation

Tfconsentregam::Tfconsentregam(QWidget* parent)
    : TEntregaMuestras(parent, C("Fconsentregam"), L("Consulta entrega muestras al vendedor"), true) {
    pregunta_captura = false;   // nothing here is ever written
    const QString texto = kit::take(fdmfact->id_entrega_muestras);
    bool ok = false;
    id_ = texto.trimmed().toInt(&ok);
    // toInt leaves 0 when the text is not a number, and 0 is the id of an unregistered delivery.
    // With -1 the search finds nothing and the message below is shown.
    if (!ok) id_ = -1;
    boton(L("F2: Imprimir"), C("BImprimir"), [this] { acciones([this] { imprima(); }); }, Qt::Key_F2);
    boton(L("ESC: Cancelar"), C("BCancelar"), [this] { closeWindow(); });
    teclas_consulta();
    CEntrega->setParam(C("ID"), id_);
    abra({}, {}, [this] {
        CEntrega->open();
        // The window closes through the event loop, as in the capture, and Abort keeps the lists
        // from being read for nothing.
        if (CEntrega->isEmpty()) {
            kit::dialogs::information(L("No se encuentra la entrega solicitada"), this);
            QTimer::singleShot(0, this, &kit::Window::closeWindow);
            throw ds::Abort();
        }
        // Takes the latest insertion recorded for this delivery, as date, time and user. The time
        // is cut to eight characters, so 14:05:09.1230 shows as 14:05:09.
        const QString registro = fdm->Velmora
                                     .scalar(L("select first 1 audi_fecha || '-' || substring(audi_hora from 1 for 8) || "
                                               "'-' || audi_usuario from auditoria where tido_cod = 48 and audi_oper = 'I' "
                                               "and audi_iddoc = ? order by audi_fecha desc, audi_hora desc"),
                                             {id_})
                                     .toString();
        LRegistro->setText(L("Registro: ") + registro);
        abra_listas();
        lea_configuracion();
        // Called again by hand: the lines were opened before the warehouse list, and with that
        // list closed the name came out empty.
        nombre_bodega();
    });
    setPlacement(kit::cascaded({543, 393}));
}

// Passes the id to the print window and, once that closes, closes this one too. A delivery without
// lines is not printed and the window stays open.
void Tfconsentregam::imprima() {
    if (CEntregaDet->isEmpty()) {
        kit::dialogs::information(kSinLineas, this);
        return;
    }
    fdmfact->id_entrega_muestras = QString::number(id_);
    ventanas::abra_modal(C("Tfimprentregam"));
    closeWindow();
}
