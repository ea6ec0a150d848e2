// The lines side of the purchase capture frame: the lines grid and the line panel as the
// windows lay them out, the keys of the current line, and the line rules the purchase
// windows share (batches, stand, warehouse group, unit, the line checked again).
#include "purchasing/captura_compra.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

// Returns the empty grid for the window to fill and hands the box back through panel. The box
// belongs to this frame and the layout to the box, so neither is deleted by hand.
QGridLayout* TMarcoCompra::panel_detalle(const char* nombre, QWidget*& panel) {
    panel = new QGroupBox(this);
    panel->setObjectName(L(nombre));
    return new QGridLayout(panel);
}

// Closes the panel that panel_detalle opened: it adds the continue button at column 3 of the given
// row, puts the panel in the window body and registers it as the line panel. primero must already
// exist, as it is passed on to panel_linea.
QPushButton* TMarcoCompra::continuar_panel(QWidget* panel, QGridLayout* pd, int fila, QWidget* primero,
                                           bool siempre_primero) {
    auto* continuar = new QPushButton(L("F5:Continuar"), panel);
    continuar->setObjectName(L("BContinuar"));
    pd->addWidget(continuar, fila, 3);
    cuerpo()->addWidget(panel);
    panel_linea(panel, primero, continuar, siempre_primero);
    return continuar;
}

// The field names are copied into the key handler and the header is read when the key is pressed,
// so the stock query uses the date and tax mark the document has at that moment.
void TMarcoCompra::teclas_linea(const QString& campo_fecha, const QString& campo_imptos, std::function<void()> buscar) {
    tecla(Qt::Key_F5, [this] { alterne_panel(); });
    tecla(Qt::Key_F8, [this, campo_fecha, campo_imptos] {
        existencias(maestro->field(campo_fecha).asDate(), maestro->field(campo_imptos).asString());
    });
    // An empty buscar means the window has no search of its own, and the common article search
    // takes the key.
    tecla(Qt::Key_F9, buscar ? buscar : [this] { busque_articulo(); });
    tecla(QKeyCombination(Qt::ShiftModifier, Qt::Key_F6), [this] { datos_adicionales(); });
}

// Opens or closes batch entry in the panel box and in the grid column together, so a line cannot
// be given a batch in one place while the other refuses it. A null vence means the window has no
// expiry date, and then the default batch below is not applied either.
void TMarcoCompra::marque_lote_linea(bool lote, const QString& columna, QWidget* caja, QWidget* vence) {
    caja->setEnabled(lote);
    if (vence) vence->setEnabled(lote);
    rejilla_lineas->columnByField(columna)->setReadOnly(!lote);
    if (!vence) return;
    rejilla_lineas->columnByField(L("LOTE_VENCE"))->setReadOnly(!lote);
    const QString bodega = lineas->field(L("BODE_COD")).asString();
    // A batch article in a warehouse that does not keep batches gets batch 1, so exija_lote does
    // not refuse the line for an empty batch.
    if (lote && !bodega.isEmpty() && !fdmArt->bodega_lote(bodega)) lineas->field(columna) = L("1");
}

// Applies the same default as marque_lote_linea without touching boxes or columns, and replaces
// whatever batch the line held.
void TMarcoCompra::lote_uno(const QString& articulo, const QString& bodega, const QString& columna) {
    if (es_lote(articulo) && !fdmArt->bodega_lote(bodega)) lineas->field(columna) = L("1");
}

// Fills in the article's stand for the warehouse only while the field is empty, so a stand already
// on the line is kept.
void TMarcoCompra::stand_linea(const QString& articulo, const QString& bodega, const QString& columna) {
    ds::Field& stand = lineas->field(columna);
    if (stand.asString().isEmpty()) stand = fdmArt->stand_articulo(articulo, bodega);
}

// Returns true at once when the window does not restrict by group. On a refusal both the article
// and the typed code are cleared, so the line does not keep half an article, and the caller should
// stop its own rule on false.
bool TMarcoCompra::articulo_en_bodega(ds::Field& f, const QString& bodega, bool por_grupo, const QString& codigo) {
    if (!por_grupo || fdmArt->grupo_bodega(f.asString(), bodega)) return true;
    kit::dialogs::information(L("Artículo no válido en la bodega ") + bodega, this);
    f.clear();
    lineas->field(codigo).clear();
    return false;
}

// Checks the typed unit and stores its factor in the line. An empty result tells the caller to do
// nothing more: there is no article, the unit is empty and con_vacia is false, or the unit was
// replaced.
std::optional<Decimal> TMarcoCompra::unidad_digitada(ds::Field& f, const QString& columna_factor, bool con_vacia) {
    const QString art = articulo_linea();
    if ((!con_vacia && f.asString().isEmpty()) || art.isEmpty()) return std::nullopt;
    const QString antes = f.asString();
    fdmArt->valide_unidad(art, f);
    if (f.asString() != antes) return std::nullopt;   // replaced: the rule ran for the article's unit
    const Decimal factor = fdmArt->factor_unidad(art, f.asString());
    lineas->field(columna_factor) = factor;
    return factor;
}

// The price depends on the supplier and date of the header as well as on the line's article, so a
// change in either can give another cost for the same line.
Decimal TMarcoCompra::costo_proveedor(const QString& campo_fecha) const {
    return fdmter->precio_proveedor(maestro->field(campo_nit).asString(), articulo_linea(),
                                    maestro->field(campo_fecha).asDate());
}

// Decides whether a line may be stored. True lets the caller go on with its checks, false means
// the lines are just being walked through, and ds::Abort stops the store. A line without an
// article is dropped; one without a quantity is dropped too, unless avisa_cero asks for a message
// and leaves it open for correction.
bool TMarcoCompra::linea_completa(ds::ClientDataset& d, const QString& cantidad, bool avisa_cero) {
    if (recorriendo) return false;
    if (d.field(L("ARTI_COD")).asString().isEmpty()) {
        // The cancel comes before the abort, so the unfinished line is gone by the time the store
        // is stopped.
        d.cancel();
        throw ds::Abort();
    }
    if (!vacio_o_cero(d.field(cantidad))) return true;
    if (avisa_cero) {
        kit::dialogs::information(kCantidadCero, this);
        throw ds::Abort();   // the line stays in edit
    }
    d.cancel();
    throw ds::Abort();
}

// Takes whole column names, prefix included, unlike the list in valores_linea. Just the nulls are
// replaced, so amounts already entered stay.
void TMarcoCompra::ceros_linea(ds::ClientDataset& d, std::initializer_list<const char*> ceros) {
    for (const char* c : ceros)
        if (d.field(L(c)).isNull()) d.field(L(c)) = 0;
}

// Articles without batch control pass at once. For the others the batch is asked for first and
// then, if vence is true, the expiry date. Neither refusal cancels the line, so what was typed
// remains.
void TMarcoCompra::exija_lote(ds::ClientDataset& d, const QString& columna, bool vence) {
    if (!es_lote(d.field(L("ARTI_COD")).asString())) return;
    if (d.field(columna).asString().isEmpty()) {
        kit::dialogs::information(kSinLote, this);
        throw ds::Abort();
    }
    if (vence && d.field(L("LOTE_VENCE")).isNull()) {
        kit::dialogs::information(kSinVence, this);
        throw ds::Abort();
    }
}

bool TMarcoCompra::linea_a_revalidar() const {
    // A line being edited is left alone because checking it again would write over work in
    // progress.
    if (!asentada_ || lineas->isEditing() || lineas->isEmpty()) return false;
    // A saved document still in the datasets (its lines hold no row keys there) is never
    // edited again: only the one being captured is.
    if (maestro->field(campo_id).asInt() != 0 && !maestro->hasChanges()) return false;
    return !articulo_linea().isEmpty();
}

// Runs the article rules again on a line that is already there, to bring the batch state, short
// description, taxes and unit list back in step with its article. A line with no article is left
// untouched and is not put in edit.
void TMarcoCompra::revalide_articulo(const QString& codigo, const QString& descripcion, const QString& unidad,
                                     QLineEdit* caja, bool sin_reglas,
                                     const std::function<void(const QString&)>& al_final) {
    const QString art = articulo_linea();
    if (art.isEmpty()) return;
    lineas->edit();
    // The flag goes back to its earlier value on leaving the method, even if a check below throws.
    QScopedValueRollback<bool> sin_espera(fdm->sin_mensaje_espera, true);
    bool lote;
    {
        std::optional<ds::RulesSuspended> suspendidas;
        // The suspension lasts until the end of this block, so the field rules are active again
        // for the steps that follow.
        if (sin_reglas) suspendidas.emplace(*lineas);
        lote = fdmArt->valide_articulo(lineas->field(codigo).asString(), lineas->field(L("ARTI_COD")),
                                       lineas->field(descripcion), lineas->field(unidad));
    }
    marque_lote(lote);
    muestre_descorta(art);
    caja->setReadOnly(!fdmArt->descvar_articulo(art));
    impuestos_y_consumo();
    fdmArt->lista_unidades(art, unidades_);
    // The list in the grid column is shared by its rows, so it has to be loaded again for the
    // article of the current line.
    rejilla_lineas->columnByField(unidad)->setPickList(unidades_);
    if (al_final) al_final(art);
}

// Connects the line dataset to the frame's rules. The fields must be defined before this call. A
// column name left empty in c means the document lacks that column, and its rule is skipped.
void TMarcoCompra::reglas_linea(const ColumnasLinea& c, const std::function<void()>& totales) {
    lineas->onNewRecord = [this](ds::ClientDataset& d) { nueva_linea(d); };
    auto regla = [this](const QString& campo, void (TMarcoCompra::*metodo)(ds::Field&)) {
        if (!campo.isEmpty()) lineas->field(campo).onChange = [this, metodo](ds::Field& f) { (this->*metodo)(f); };
    };
    regla(c.codigo, &TMarcoCompra::codigo_cambiado);
    regla(L("ARTI_COD"), &TMarcoCompra::articulo_cambiado);
    regla(c.unidad, &TMarcoCompra::unidad_cambiada);
    regla(c.cantidad, &TMarcoCompra::cantidad_cambiada);
    regla(L("BODE_COD"), &TMarcoCompra::bodega_linea_cambiada);
    if (!c.costo.isEmpty()) lineas->field(c.costo).onChange = [this](ds::Field&) { calcule_item(); };
    if (!c.dto_porc.isEmpty()) {
        lineas->field(c.dto_porc).onChange = [this](ds::Field& f) {
            if (f.isNull()) {
                f = 0;   // the rule runs again on the 0
                return;
            }
            calcule_item();
        };
    }
    lineas->beforePost = [this](ds::ClientDataset& d) { antes_de_grabar_linea(d); };
    siga_totales(totales);
    lineas->afterScroll = [this](ds::ClientDataset&) {
        // Code that walks the lines sets recorriendo, so moving through them does not check each
        // one again.
        if (!recorriendo) revalide_linea();
    };
}

void TMarcoCompra::columnas_articulo(const QString& codigo, const QString& cantidad, const QString& unidad,
                                     const QString& bodega, bool formato_cantidad) {
    kit::Grid* g = rejilla_lineas;
    g->addColumn(codigo, L("Artículo"), 110);
    g->addColumn(L("BODE_COD"), bodega, 45);
    auto& c = g->addColumn(cantidad, L("Cantidad"), 70);
    if (formato_cantidad) c.setDisplayFormat(L("#,###.00"));
    // The empty pick list is a placeholder; revalide_articulo loads the units of the line's
    // article into it.
    g->addColumn(unidad, L("Unidad"), 65).setPickList({});
}

void TMarcoCompra::columnas_vencimiento(const QString& lote) {
    rejilla_lineas->addColumn(L("FecMin"), L("Min.Vencim."), 75).setReadOnly();
    rejilla_lineas->addColumn(lote, L("Lote"), 80);
    rejilla_lineas->addColumn(L("LOTE_VENCE"), L("Vence"), 75);
}

void TMarcoCompra::columnas_sumas(const QString& iva, const QString& consumo, const QString& total,
                                  const QString& formato, const QString& titulo_iva) {
    // The first pair names its type so the other two can be written as plain braces. The three
    // columns are read-only, and each has its sum in the footer.
    for (auto [campo, titulo] : {std::pair{iva, titulo_iva}, {consumo, L("Consumo")}, {total, L("Total")}})
        rejilla_lineas->addColumn(campo, titulo, 80).setReadOnly().setFooter(kit::FooterKind::Sum, formato);
    rejilla_lineas->setFooterVisible(true);
}

// Passing null for vence leaves out the expiry box and its label. The boxes return through the
// parameters so the window can give them to marque_lote_linea.
void TMarcoCompra::bodega_y_lote(kit::Form* f, QGridLayout* pd, QComboBox*& bodega, const QString& columna_lote,
                                 QLineEdit*& lote, QLineEdit** vence) {
    bodega = f->lookup(L("BODE_COD"), CBodega, L("BODE_COD"), L("BODE_NOM"), {}, L("DBBodegaLinea"));
    lote = f->text(columna_lote, {}, L("DBLote"));
    if (vence) *vence = f->date(L("LOTE_VENCE"), {}, L("DBLoteVence"));
    campo_panel(pd, 0, 0, L("Bodega:"), bodega);
    campo_panel(pd, 1, 0, L("Lote:"), lote);
    if (vence) campo_panel(pd, 1, 2, L("F. vence"), *vence);
}

// A label and its box use two neighbouring columns, so pairs in one row start at 0 and 2.
void TMarcoCompra::campo_panel(QGridLayout* pd, int fila, int columna, const QString& titulo, QWidget* caja) {
    pd->addWidget(new QLabel(titulo, this), fila, columna);
    pd->addWidget(caja, fila, columna + 1);
}

QWidget* TMarcoCompra::observaciones_linea(kit::Form* f, QGridLayout* pd, int fila, const QString& columna) {
    auto* obs = f->memo(columna, {}, L("DBObsLinea"));
    kit::setLines(obs, 2);
    pd->addWidget(new QLabel(L("Observaciones:"), this), fila, 0);
    pd->addWidget(obs, fila, 1, 1, 3);
    return obs;
}

// Gives a new line its starting values. The names in ceros go without the prefix, which is added
// here, and item must be worked out by the caller.
void TMarcoCompra::valores_linea(ds::ClientDataset& d, const char* prefijo, int item,
                                 std::initializer_list<const char*> ceros) {
    const QString p = L(prefijo) + u'_';
    d.field(p + L("ITEM")) = item;
    d.field(p + L("ANULADO")) = L("N");
    d.field(p + L("TRANSMIT")) = L("N");
    for (const char* c : ceros) d.field(p + L(c)) = 0;
    // The line starts in the header's warehouse and can be moved to another one afterwards.
    d.field(L("BODE_COD")) = maestro->field(L("BODE_COD")).value();
}

// Fills columnas with the prefixed names of the amount columns: prefix XX gives XX_PRUNIT for the
// cost. It must run before linea_montos, escriba_montos or valide_ordenado, which find their
// fields through it.
void TMarcoCompra::columnas_linea(const char* prefijo) {
    const QString p = L(prefijo) + u'_';
    ColumnasMontos& c = columnas;
    for (auto [campo, sufijo] : {std::pair<QString*, const char*>{&c.costo, "PRUNIT"}, {&c.dto_porc, "DTOPORC"},
                                 {&c.dto_monto, "DTOMONTO"}, {&c.iva_porc, "IVAPORC"}, {&c.iva_monto, "IVAMONTO"},
                                 {&c.consumo, "CONSUMO"}, {&c.factor, "FACTOR"}, {&c.cantidad, "CANT"},
                                 {&c.total, "TOTAL"}})
        *campo = p + L(sufijo);
}

montos_compra::Linea TMarcoCompra::linea_montos(const QString& imptos, const QString& simplificado) const {
    auto dec = [this](const QString& c) { return lineas->field(c).asDecimal(); };
    montos_compra::Linea l;
    l.cantidad = dec(columnas.cantidad);
    l.costo = dec(columnas.costo);
    l.dto_porc = dec(columnas.dto_porc);
    l.iva_porc = dec(columnas.iva_porc);
    l.consumo = dec(columnas.consumo);
    // Any value but N, an empty one included, counts as taxes included in the cost, whereas the
    // simplified mark below needs an exact S.
    l.imptos_incluidos = maestro->field(imptos).asString() != QLatin1String("N");
    l.simplificado = maestro->field(simplificado).asString() == QLatin1String("S");
    return l;
}

// Stores the worked-out amounts in the line. With sin_reglas the field rules are held back during
// the three writes, so they do not start another calculation; linea_calculada runs after they are
// restored.
void TMarcoCompra::escriba_montos(const montos_compra::MontosLinea& m, bool sin_reglas) {
    {
        std::optional<ds::RulesSuspended> suspendidas;
        if (sin_reglas) suspendidas.emplace(*lineas);
        lineas->field(columnas.dto_monto) = m.dto_unitario;
        lineas->field(columnas.iva_monto) = m.iva;
        lineas->field(columnas.total) = m.total;
    }
    linea_calculada();
}

// Picks the pending quantity for the current line in three steps: the row of the same origin line,
// else the first with the same code, else the first row for that article and warehouse. An empty
// result means nothing is pending there.
std::optional<TMarcoCompra::PendienteLinea> TMarcoCompra::pendiente_de_linea(int corrida, const QString& codigo) {
    const std::vector<consolidacion::Pendiente> filas =
        consolidacion::pendientes_articulo(corrida, articulo_linea(), lineas->field(L("BODE_COD")).asString());
    if (filas.empty()) return std::nullopt;
    // The prefix is the part of the quantity column before the underscore, so XX_CANT leads to
    // XX_LINORI. A table without that column, or a null in it, gives 0, which turns off the match
    // by origin line.
    const ds::Field* linea = lineas->findField(columnas.cantidad.section(u'_', 0, 0) + L("_LINORI"));
    const int propia = linea && !linea->isNull() ? linea->asInt() : 0;
    const consolidacion::Pendiente* p = nullptr;
    for (const consolidacion::Pendiente& q : filas)
        if (propia != 0 && q.linea_origen == propia) p = &q;
    for (const consolidacion::Pendiente& q : filas)
        if (!p && q.codigo == codigo) p = &q;
    if (!p) p = &filas.front();
    return PendienteLinea{p->cantidad, p->unidad};
}

void TMarcoCompra::valide_ordenado(bool limitar, const std::function<bool()>& con_orden, const QString& columna_codigo,
                                   const QString& columna_unidad,
                                   const std::function<std::optional<PendienteLinea>(const QString&)>& pendiente_de,
                                   const QStringList& borrar) {
    const ds::Field& cantidad = lineas->field(columnas.cantidad);
    const QString unidad = lineas->field(columna_unidad).asString();
    // con_orden is called last, after the cheaper tests, and a line still lacking its quantity or
    // unit is left for a later check.
    if (!limitar || vacio_o_cero(cantidad) || unidad.isEmpty() || !con_orden()) return;
    const std::optional<PendienteLinea> pendiente = pendiente_de(lineas->field(columna_codigo).asString());
    limite_ordenado(pendiente, columnas.cantidad, columna_unidad, borrar);
}

void TMarcoCompra::limite_ordenado(const std::optional<PendienteLinea>& pendiente, const QString& columna_cantidad,
                                   const QString& columna_unidad, const QStringList& borrar) {
    if (!pendiente) {
        kit::dialogs::information(kNoOrdenadoBodega, this);
        for (const QString& c : borrar) lineas->field(c).clear();
        return;
    }
    const QString art = articulo_linea();
    // Both quantities are brought to the same base through their unit factors. With 5 pending in a
    // unit of factor 12, the limit is 60: a line of 60 in a unit of factor 1 passes, and one of 61
    // is cut back to 5 of the ordered unit.
    const Decimal ordenado = pendiente->cantidad * fdmArt->factor_unidad(art, pendiente->unidad.toString());
    const Decimal linea =
        lineas->field(columna_cantidad).asDecimal() * fdmArt->factor_unidad(art, lineas->field(columna_unidad).asString());
    if (linea <= ordenado) return;
    kit::dialogs::information(kMayorOrdenado, this);
    // The unit is replaced along with the quantity because the pending figure is counted in the
    // order's unit, not in the one typed.
    lineas->field(columna_unidad) = pendiente->unidad;
    lineas->field(columna_cantidad) = pendiente->cantidad;
}
