/*
 * Gives the purchase entry windows their common behaviour over two datasets, the header maestro
 * and the lines lineas. construya lets the window define data, layout and rules, then hooks
 * validation, saving and closing; abra_compra reads settings and lists and recovers a document.
 * While a line is typed, calcule_linea leads to linea_calculada, which works out the header totals
 * provisionally; once the line is posted, deleted or cancelled, the header is put back and
 * totalled again. The flags recorriendo, en_vivo_ and propio_ keep these steps from setting each
 * other off.
 */
#include "purchasing/captura_compra.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/barlayout.h"
#include "platform/kit/dialogs.h"
#include "platform/pos/devices.h"
#include "purchasing/consolidacion.h"
#include "purchasing/fdmcmp.h"
#include "shell/contabilizacion.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QDateTime>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <tuple>

TMarcoCompra::TMarcoCompra(QWidget* parent, const QString& nombre, const QString& titulo)
    : TMarcoCaptura(parent, nombre, titulo) {
    // Copies the suggested order when the window becomes active with the shared flag raised.
    // Windows without campos_sugerido ignore the flag and leave it raised.
    al_activar = [this] {
        if (campos_sugerido && fdmcmp && fdmcmp->copiar_sugerido) copiesugerido();
    };
    al_salir_rejilla = [this] { asiente_o_descarte_linea(); };
}

// Only the exact text SI counts as yes; an empty or differently written value is no.
bool TMarcoCompra::si(const QString& modulo, const QString& categoria, const QString& propiedad) {
    return fdm->configuracion(modulo, categoria, propiedad) == QLatin1String("SI");
}

bool TMarcoCompra::lineas_en_cero() {
    return si(kCompras, kOrdenes, L("TRAER A LAS ORDENES ARTICULOS CON CANTIDAD EN CERO"));
}

void TMarcoCompra::valide_fecha(ds::Field& f) {
    fdm->valide_fecha(f);
}

bool TMarcoCompra::si(const QString& modulo, const QString& categoria, const char* propiedad) {
    return fdm->configuracion(modulo, categoria, L(propiedad)) == QLatin1String("SI");
}

bool TMarcoCompra::descripcion_corta() {
    return si(kFacturacion, L("ARTICULOS"), "USAR DESCRIPCION CORTA EN LUGAR DE LA ESTANDAR EN BUSQUEDA Y DOCUMENTOS DE VENTA");
}

bool TMarcoCompra::por_proyecto() {
    return si(kFacturacion, kCategoriaDocumentos, "AGRUPAR DOCUMENTOS DE VENTAS POR PROYECTO/NEGOCIO");
}

QString TMarcoCompra::actualizar_costos() {
    return fdm->configuracion(kCompras, kCategoriaDocumentos, L("ACTUALIZAR COSTOS POR PROVEEDOR AUTOMATICAMENTE AL GRABAR DOCUMENTOS"));
}

bool TMarcoCompra::bodegas_por_grupo() {
    return si(kModuloInventario, kExistencias, "FILTRAR BODEGAS POR FAMILIA Y GRUPO DE INVENTARIO");
}

bool TMarcoCompra::replicar_existencias() {
    return si(kModuloInventario, kExistencias, "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS");
}

bool TMarcoCompra::bodega_por_item() {
    return si(kCompras, kCategoriaDocumentos, "PERMITIR CAMBIAR BODEGA POR ITEM");
}

bool TMarcoCompra::fecha_inhabilitada() {
    return si(kCompras, kCategoriaDocumentos, "INHABILITAR FECHA EN DOCUMENTOS");
}

bool TMarcoCompra::retenciones_por_articulo() {
    return si(kCompras, kCategoriaDocumentos, "CALCULAR RETENCIONES POR ARTICULO");
}

bool TMarcoCompra::modificar_retenciones() {
    return si(kCompras, kCategoriaDocumentos, "PERMITIR MODIFICAR LOS PORCENTAJES DE RETENCIONES");
}

bool TMarcoCompra::fecha_minima() {
    return si(kCompras, kCategoriaDocumentos, "MOSTRAR FECHA MINIMA DE VENCIMIENTO AL INGRESAR MERCANCIA");
}

bool TMarcoCompra::columna_lote() {
    return si(kCompras, kCategoriaDocumentos, "MOSTRAR COLUMNA DE LOTE POR ITEM");
}

// The limit applies only when the setting is literally NO, so an empty setting leaves quantities
// free.
bool TMarcoCompra::limitar_a_lo_ordenado() {
    return fdm->configuracion(kCompras, kCategoriaDocumentos, L("PERMITIR CANTIDADES MAYORES A LAS ORDENADAS")) ==
           QLatin1String("NO");
}

bool TMarcoCompra::consumo_en_costo() {
    return si(kFacturacion, L("ARTICULOS"), "IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA");
}

bool TMarcoCompra::consumo_porcentaje() {
    return si(kCompras, kFacturas, "USAR IMPOCONSUMO COMO PORCENTAJE DE FOMENTO");
}

// The slaughter tax has no switch of its own: having an account configured for it is what turns it
// on.
bool TMarcoCompra::deguello() {
    return !fdm->configuracion(kCompras, kFacturas, L("CUENTA CONTABLE PARA IMPUESTO AL DEGUELLO DE GANADO")).isEmpty();
}

bool TMarcoCompra::verificar_codigos_orden(const QString& categoria) {
    return si(kCompras, categoria, "VERIFICAR CODIGOS DE LA ORDEN");
}

void TMarcoCompra::abra_listas() {
    abra_prefijos(si(kCompras, kCategoriaDocumentos, L("FILTRAR PREFIJOS POR USUARIO")));
    abra_bodegas(si(kModuloInventario, kExistencias, L("FILTRAR BODEGAS POR USUARIO")));
}

void TMarcoCompra::relea_prefijos() {
    if (!CPrefijo->isActive()) return;
    // The series is remembered by value because closing the dataset loses the current row.
    const fb::Value actual = CPrefijo->isEmpty() ? fb::Value() : CPrefijo->field(L("PREF_PRE")).value();
    {
        // Closed, opened and back on its row in one step: the series boxes are told once,
        // as it ends (a failed reading too), and fill their lists once instead of at each
        // of those steps.
        struct Aviso {
            ds::ClientDataset* d;
            ~Aviso() {
                emit d->dataReset();
                emit d->currentRowChanged(d->recNo());
            }
        } aviso{CPrefijo};
        // Declared after aviso so that it is destroyed first: signals are flowing again when
        // aviso's destructor emits. In the opposite order both notices would be blocked and the
        // series boxes would keep their old lists.
        const QSignalBlocker una_vez(CPrefijo);
        CPrefijo->close();
        CPrefijo->open();
        if (!actual.isNull()) CPrefijo->locate(L("PREF_PRE"), actual);
    }
    prefijos_al_dia();
}

void TMarcoCompra::copiesugerido() {
    if (!campos_sugerido || !lineas) return;
    const CamposSugerido& c = *campos_sugerido;
    ds::ClientDataset& s = *fdmcmp->Csugerido;
    // A half-typed line is dropped, not posted, before the suggested lines are added.
    if (lineas->isEditing()) lineas->cancel();
    if (s.isActive()) {
        for (s.first(); !s.eof(); s.next()) {
            lineas->append();
            const QString articulo = s.field(L("Articulo")).asString();
            // Article and code come before the other values because a rule on the code, such as
            // articulo_digitado, empties the unit and sets the quantity to 0. Written earlier,
            // those values would be lost.
            lineas->field(c.articulo) = articulo;
            lineas->field(c.codigo) = articulo;
            lineas->field(c.bodega) = s.field(L("Bodega")).value();
            lineas->field(c.cantidad) = s.field(L("Sugerido")).value();
            lineas->field(c.unidad) = s.field(L("Unidad")).value();
            // A line its rules drop (quantity 0) is gone; one they refuse stops the copy.
            if (!lineas->tryPost() && lineas->isEditing()) throw ds::Abort();
        }
        // Closing and creating again leaves the shared list open and empty, ready for the next
        // suggestion.
        s.close();
        s.createDataSet();
    }
    // Reached only when the copy went through; an aborted copy leaves the flag raised.
    fdmcmp->copiar_sugerido = false;
}

void TMarcoCompra::defina_campos(ds::ClientDataset* d, std::initializer_list<Campo> campos) {
    for (const Campo& c : campos) {
        if (c.tipo == ds::FieldType::Decimal) d->addDecimalField(L(c.nombre), c.tamano).setRequired(c.requerido);
        else d->addField(L(c.nombre), c.tipo, c.tamano).setRequired(c.requerido);
    }
}

bool TMarcoCompra::vacio_o_cero(const ds::Field& f) {
    return f.isNull() || f.asDecimal().isZero();
}

// Keeps the date and asks for it again only when the clock leaves the day, forwards past hasta or
// backwards before desde. The upper bound is excluded: it is already the first instant of the next
// day. startOfDay is used for both ends, so days of 23 or 25 hours come out right.
QDate TMarcoCompra::hoy() {
    static QDate fecha;
    static qint64 desde = 0, hasta = 0;   // the day's bounds, ms since the epoch
    const qint64 ahora = QDateTime::currentMSecsSinceEpoch();
    if (!fecha.isValid() || ahora < desde || ahora >= hasta) {
        fecha = QDate::currentDate();
        desde = fecha.startOfDay().toMSecsSinceEpoch();
        hasta = fecha.addDays(1).startOfDay().toMSecsSinceEpoch();
    }
    return fecha;
}

QString TMarcoCompra::cifra(Decimal v) {
    return ds::formatNumber(v, QStringLiteral("#,##0.00"));
}

// No scale, a failed reading and a weight of 0 all give nullopt, so a caller that gets a value has
// a non-zero weight.
std::optional<qint64> TMarcoCompra::peso_balanza() {
    pos::Scale* balanza = fprincipal ? fprincipal->OPOSScale1 : nullptr;
    if (!balanza) return std::nullopt;
    qint64 peso = 0;
    if (balanza->readWeight(peso, 1000) != pos::Result::Success || peso == 0) return std::nullopt;
    return peso;
}

QString TMarcoCompra::articulo_linea() const {
    // An empty dataset still has a line to read while its first line is being inserted, hence the
    // test for editing.
    if (!lineas || !lineas->isActive() || (lineas->isEmpty() && !lineas->isEditing())) return {};
    return lineas->field(L("ARTI_COD")).asString();
}

bool TMarcoCompra::es_lote(const QString& articulo) {
    if (articulo.isEmpty()) return false;
    return fdm->Velmora.scalar(L("select arti_exist from articulo where arti_cod = ?"), {articulo}).toString() ==
           QLatin1String("L");
}

// A line without an article is thrown away; one with an article is posted, and its rules may
// refuse it by raising. Nothing happens when no line is being edited.
void TMarcoCompra::asiente_o_descarte_linea() {
    if (!lineas->isEditing()) return;
    if (articulo_linea().isEmpty()) lineas->cancel();
    else lineas->post();
}

// Runs cada on each line in edit and posts it, then returns to the line that was current. It is
// all or nothing: if one line fails, the earlier ones get their old values back and the error goes
// on to the caller. cada should write only to the current line and must not move the dataset.
void TMarcoCompra::recorra_lineas(const std::function<void()>& cada) {
    // The open line is posted first so the walk includes it. A line dropped by its own rules is
    // fine, but one still in edit was refused, and the walk does not begin.
    if (lineas->isEditing() && !lineas->tryPost() && lineas->isEditing()) throw ds::Abort();
    if (lineas->isEmpty()) return;
    const auto marca = lineas->bookmark();
    {
        // While this is set, siga_totales' handlers skip the totals. The caller works them out
        // once after the walk, where they are needed.
        QScopedValueRollback<bool> b(recorriendo, true);
        std::vector<std::pair<ds::ClientDataset::Bookmark, std::vector<fb::Value>>> antes;
        try {
            for (lineas->first(); !lineas->eof(); lineas->next()) {
                // Copied before edit, so the failing line is covered as well as those already
                // posted.
                antes.emplace_back(lineas->bookmark(), valores(*lineas));
                lineas->edit();
                cada();
                lineas->post();
            }
        } catch (...) {
            // A walk that fails leaves every line as it found it.
            if (lineas->isEditing()) lineas->cancel();
            for (const auto& [linea, v] : antes) {
                // Lines whose values did not change are passed over, which spares them a needless
                // edit and post.
                if (!lineas->gotoBookmark(linea) || valores(*lineas) == v) continue;
                lineas->edit();
                ponga_valores(*lineas, v);
                lineas->post();
            }
            lineas->gotoBookmark(marca);
            throw;
        }
    }
    lineas->gotoBookmark(marca);
}

// Hooks the totals to the life of a line. It takes over the lines' afterPost, afterDelete and
// afterCancel, and the header's beforeCancel and afterCancel, so a handler put there earlier is
// replaced. The function given is also the one totales_al_grabar and linea_calculada run.
void TMarcoCompra::siga_totales(const std::function<void()>& totales) {
    totales_ = totales;
    // A line posted, deleted or cancelled: the totals start again from the header as the
    // line found it. Lines cancelled with their document leave its header alone.
    auto despues = [this](ds::ClientDataset&) {
        // In a walk or a cancelled document the saved header is dropped without being written
        // back, since it no longer describes a line being typed.
        if (recorriendo || documento_cancelado()) {
            previa_.reset();
            return;
        }
        restaure_cabecera();
        totales_o_nada(totales_);
    };
    lineas->afterPost = despues;
    lineas->afterDelete = despues;
    lineas->afterCancel = despues;
    // The lines' sums as a line's edit begins: until the line changes them (a new line's
    // defaults do not) the header is left as it is, not even put in edit.
    connect(lineas, &ds::ClientDataset::stateChanged, this, [this](ds::State estado) {
        sumas_al_editar_.reset();
        if (!recorriendo && (estado == ds::State::Edit || estado == ds::State::Insert)) sumas_al_editar_ = sumas_lineas();
    });
    if (!maestro || maestro == lineas) return;
    // The two handlers bracket the header's cancel, so cabecera_cancelada_ is true exactly while
    // it is under way.
    maestro->beforeCancel = [this](ds::ClientDataset&) { cabecera_cancelada_ = true; };
    maestro->afterCancel = [this](ds::ClientDataset&) { cabecera_cancelada_ = false; };
    // Whatever else changes the header while a line is typed (a footer box, a header rule)
    // stays: the line's totals start from the header as it is now.
    auto ajena = [this] {
        // propio_ marks this class's own writes to the header. Without that test linea_calculada
        // would discard the copy it had just taken, and the next keystroke would start from
        // provisional totals.
        if (!propio_) previa_.reset();
    };
    connect(maestro, &ds::ClientDataset::rowChanged, this, ajena);
    connect(maestro, &ds::ClientDataset::currentRowChanged, this, ajena);
    connect(maestro, &ds::ClientDataset::dataReset, this, ajena);
    connect(maestro, &ds::ClientDataset::stateChanged, this, ajena);
}

// Returns true in both cases because it stands in the valide chain; a calculation that fails stops
// the save by raising.
bool TMarcoCompra::totales_al_grabar() {
    // A line still being typed is posted by the save, and its post works them out.
    if (!totales_ || lineas->isEditing() || !maestro->isActive() || maestro->isEmpty()) return true;
    totales_o_nada(totales_);
    return true;
}

// Shows the totals while a line is still being typed. Each pass first puts the header back as it
// was before the line, then takes the copy again and calculates, so repeated keystrokes start from
// the same header and do not pile up.
void TMarcoCompra::linea_calculada() {
    // en_vivo_ stops the calculation from re-entering itself, and recorriendo leaves a walk to
    // total once at its end.
    if (!totales_ || recorriendo || en_vivo_ || documento_cancelado() || !lineas->isEditing()) return;
    if (!maestro->isActive() || maestro->isEmpty()) return;
    // With no copy taken yet and the sums still as when the edit began, the line has changed
    // nothing, and the header need not enter edit.
    if (!previa_ && sumas_al_editar_ && sumas_lineas() == *sumas_al_editar_) return;
    totales_o_nada([this] {
        restaure_cabecera();
        previa_ = CabeceraPrevia{valores(*maestro), subtotal_, dto_derivado_};
        QScopedValueRollback<bool> vivo(en_vivo_, true), propio(propio_, true);
        totales_();
    });
}

// Runs a calculation on the header so that a failure leaves no half-written totals: the header's
// values, the subtotal, the net, the derived discount and the saved copy all return to what they
// were, and the error is passed on.
void TMarcoCompra::totales_o_nada(const std::function<void()>& calcula) {
    const std::vector<fb::Value> antes = valores(*maestro);
    const Decimal subtotal = subtotal_, neto = neto_;
    const std::optional<Decimal> derivado = dto_derivado_;
    std::optional<CabeceraPrevia> previa = previa_;
    try {
        calcula();
    } catch (...) {
        ponga_cabecera(antes);
        subtotal_ = subtotal;
        neto_ = neto;
        dto_derivado_ = derivado;
        previa_ = std::move(previa);
        throw;
    }
}

std::vector<fb::Value> TMarcoCompra::valores(const ds::ClientDataset& d) {
    std::vector<fb::Value> v;
    for (int i = 0; i < d.fieldCount(); ++i) v.push_back(d.field(i).value());
    return v;
}

// Writes values taken earlier by valores, matched by field position, with the rules suspended so
// that no onChange recalculates on top of them. Fields of kinds other than Data and InMemory are
// skipped, and equal values are not written.
void TMarcoCompra::ponga_valores(ds::ClientDataset& d, const std::vector<fb::Value>& v) {
    ds::RulesSuspended sin_reglas(d);
    for (int i = 0; i < d.fieldCount() && i < int(v.size()); ++i) {
        ds::Field& f = d.field(i);
        if (f.kind() != ds::FieldKind::Data && f.kind() != ds::FieldKind::InMemory) continue;
        if (!(f.value() == v[size_t(i)])) f.setValue(v[size_t(i)]);
    }
}

void TMarcoCompra::ponga_cabecera(const std::vector<fb::Value>& v) {
    if (!maestro->isEditing()) return;   // nothing was written
    // Marks the writes as this class's own, so the header handlers of siga_totales do not take
    // them for a change made by the user.
    QScopedValueRollback<bool> propio(propio_, true);
    ponga_valores(*maestro, v);
    cabecera_repuesta();
}

std::vector<Decimal> TMarcoCompra::sumas_lineas() const {
    std::vector<Decimal> sumas;   // a sum over no amounts counts 0, as the totals take it
    for (const QString& nombre : lineas->aggregateNames()) {
        const fb::Value v = lineas->aggregate(nombre);
        sumas.push_back(v.isNull() ? Decimal() : v.toDecimal());
    }
    return sumas;
}

void TMarcoCompra::restaure_cabecera() {
    if (!previa_) return;
    // Moved out and cleared first: the copy serves once, and the next linea_calculada takes a
    // fresh one.
    const CabeceraPrevia previa = std::move(*previa_);
    previa_.reset();
    subtotal_ = previa.subtotal;
    dto_derivado_ = previa.dto_derivado;
    ponga_cabecera(previa.valores);
}

// Remembers the discount amount that came out of a percentage. A nullopt means the amount now in
// the header was not worked out from one.
void TMarcoCompra::anote_dto(bool derivado, Decimal monto) {
    if (derivado) dto_derivado_ = monto;
    else dto_derivado_.reset();
}

// Wraps the rule the field already has, so it must be called after that rule is assigned; an
// onChange set later would replace the wrapper. The derived mark is cleared before the inner rule
// runs, so the totals it starts already see a typed amount.
void TMarcoCompra::dto_tecleado(const QString& campo) {
    ds::Field& f = maestro->field(campo);
    f.onChange = [this, regla = std::move(f.onChange)](ds::Field& c) {
        dto_derivado_.reset();
        if (regla) regla(c);
    };
}

void TMarcoCompra::closeEvent(QCloseEvent* e) {
    // Set for the whole of the base class's closing and put back on return, even if that raises.
    QScopedValueRollback<bool> descartando(descartando_, true);
    TMarcoCaptura::closeEvent(e);
}

void TMarcoCompra::lote_cambiado(ds::Field& f) {
    const QString lote = f.asString();
    const QString art = articulo_linea();
    if (lote.isEmpty() || !es_lote(art)) return;
    // The expiry recorded for this article and lot fills the line, so it need not be typed again.
    const fb::Value vence =
        fdm->Velmora.scalar(L("select lote_vence from lotes where arti_cod = ? and lote_nro = ?"), {art, lote});
    if (!vence.isNull()) {
        lineas->field(L("LOTE_VENCE")) = vence;
        return;
    }
    // A lot with no expiry on record gets 9999-12-31, unless bodega_lote answers true for the
    // line's warehouse; then the date is left as it is.
    if (!fdmArt->bodega_lote(lineas->field(L("BODE_COD")).asString())) lineas->field(L("LOTE_VENCE")) = QDate(9999, 12, 31);
}

// Serves as the number's onChange rule. A short number is padded, one already tested is accepted,
// and the rest go to valide_numero. If that leaves a document id in entrega, the document is
// opened for consultation and the box returns to the series' current number.
void TMarcoCompra::numero_documento(ds::Field& f, const QString& archivo, const QString& entrega,
                                    const QString& clase_consulta) {
    const QString numero = f.asString();
    const QString prefijo = maestro->field(campo_prefijo).asString();
    // "123" has three characters, so the padded text is assigned and this rule runs once more on
    // it; the outer call then has nothing left to do.
    if (numero.size() <= 5) {
        f = Tfdm::complete_numero(numero);   // the rule runs again on the padded number
        return;
    }
    if (rejilla_lineas) rejilla_lineas->setExportFileName(archivo + prefijo + numero);
    // A new document's proposal has just found this number free.
    if (numero_probado(numero)) return;
    const fb::Value actual = CPrefijo->lookup(L("PREF_PRE"), {fb::Value(prefijo)}, L("PREF_ACTUAL"));
    if (fdm->valide_numero(tipo, prefijo, actual.toString(), f)) {
        const QString* id = campos_id::campo(entrega);
        if (id && !id->isEmpty()) {
            ventanas::abra(clase_consulta);
            // Assigning the series' current number runs this rule again for that number.
            f = actual;
        } else if (id && f.asString() == numero) {
            // Noted as free only if validation left the text unchanged, so the note matches what
            // the box holds.
            numero_libre(numero);
        }
    } else {
        f = QString();   // padded again to "000000"
    }
}

// Handles a typed article code and returns true when the line took the article. It blanks the
// line's earlier data, has fdmArt validate the code, and then sets up description, units and
// supplier code. On false the code was empty, handed to a search, not found or inactive, or the
// line is no longer in edit.
bool TMarcoCompra::articulo_digitado(ds::Field& f, const ColumnasArticulo& c, QLineEdit* descripcion,
                                     const std::function<void(bool)>& validado,
                                     const std::function<bool()>& desvio) {
    const QString codigo = f.asString();
    if (codigo.isEmpty()) {
        // Emptying the code of a line that already has an amount replaces the line with a fresh
        // one; otherwise only description and article are cleared.
        if (!vacio_o_cero(lineas->field(c.total))) {
            lineas->remove();
            lineas->append();
        } else {
            lineas->field(c.descripcion).clear();
            lineas->field(L("ARTI_COD")).clear();
        }
        return false;
    }
    if (fdmArt->pida_articulo(codigo)) return false;
    // Blanked before validation because an empty description afterwards is how an unknown code is
    // recognised.
    lineas->field(c.descripcion) = QString();
    lineas->field(c.unidad) = QString();
    lineas->field(c.cantidad) = 0;
    const bool lote = fdmArt->valide_articulo(codigo, lineas->field(L("ARTI_COD")), lineas->field(c.descripcion),
                                              lineas->field(c.unidad));
    if (validado) validado(lote);
    // validado may have posted or cancelled the line, and the field writes below need it in edit.
    if (!lineas->isEditing()) return false;
    if (lineas->field(c.descripcion).asString().isEmpty()) {
        lineas->field(L("ARTI_COD")).clear();
        f.clear();
        return false;
    }
    const QString art = articulo_linea();
    if (fdmArt->estado_articulo(art) == QLatin1String("I")) {
        fdm->mostrar_advertencia(L("El artículo está inactivo."));
        lineas->field(L("ARTI_COD")).clear();
        f.clear();
        return false;
    }
    // A detour that takes over counts as success, and the description, units and supplier code
    // below are then not touched.
    if (desvio && desvio()) return true;
    descripcion->setReadOnly(!fdmArt->descvar_articulo(art));
    fdmArt->lista_unidades(art, unidades_);
    if (rejilla_lineas) rejilla_lineas->columnByField(c.unidad)->setPickList(unidades_);
    const fb::Value codprov =
        maestro->database()->scalar(L("SELECT PVAR_COD FROM PROVEEDOR_ARTICULO WHERE ARTI_COD = ? AND TERC_NIT = ?"),
                                    {art, maestro->field(campo_nit).value()});
    // Without a supplier code on record the line keeps the one it has.
    if (!codprov.isNull()) lineas->field(c.codprov) = codprov;
    return true;
}

void TMarcoCompra::reglas_pie(const std::function<void()>& totales) {
    const ColumnasMontos& c = columnas;
    monto_pie(c.pie_dto_porc, {c.pie_dto_monto}, totales);
    for (const QString& campo : {c.pie_dto_monto, c.adicional, c.iva, c.extra}) monto_pie(campo, {}, totales);
    // Must follow the loop above, since it wraps the rule monto_pie has just given this field.
    dto_tecleado(c.pie_dto_monto);
}

void TMarcoCompra::reglas_montos(const std::function<bool()>& bodega_item, const std::function<void()>& totales) {
    // Changing whether costs include taxes converts the costs of the lines already entered.
    // imptos_previo_ holds the last mode applied and is what stops a second conversion.
    maestro->field(columnas.imptos).onChange = [this, totales](ds::Field& f) {
        convierta_costos(f, imptos_previo_, [this] { calcule_item(); }, totales);
    };
    maestro->field(L("BODE_COD")).onChange = [this, bodega_item](ds::Field&) { bodega_a_lineas(bodega_item()); };
    reglas_pie(totales);
}

// Declining the question leaves the lines in their old warehouse; the header keeps the new one.
void TMarcoCompra::bodega_a_lineas(bool preguntar) {
    if (lineas->isEmpty()) return;
    if (preguntar &&
        !kit::dialogs::ask(L("Hay artículos registrados en la bodega anterior, actualizar el detalle a la nueva bodega?"),
                           this))
        return;
    const fb::Value bodega = maestro->field(L("BODE_COD")).value();
    recorra_lineas([&] { lineas->field(L("BODE_COD")) = bodega; });
}

void TMarcoCompra::convierta_costos(ds::Field& f, QString& previo, const std::function<void()>& calcula,
                                    const std::function<void()>& totales) {
    const QString valor = f.asString();
    // The field may be written again with the same mode, and converting twice would distort the
    // costs.
    if (valor == previo) return;
    const bool incluidos = valor == QLatin1String("S");
    recorra_lineas([&] {
        const Decimal costo = lineas->field(columnas.costo).asDecimal();
        const Decimal iva = lineas->field(columnas.iva_porc).asDecimal();
        lineas->field(columnas.costo) = montos_compra::convierta_costo(costo, iva, incluidos);
        calcula();
    });
    // Updated only after the whole walk succeeded. If a line fails, recorra_lineas restores the
    // costs, and previo still names the mode they are in.
    previo = valor;
    totales();
}

// Leaves the article's own consumption tax in base. imptos_articulo delivers it through the line's
// consumption field, which consumo_linea later overwrites with the line's amount; this is why the
// base has to be kept apart.
void TMarcoCompra::impuestos_linea(Decimal& base) {
    const QString art = articulo_linea();
    if (art.isEmpty()) {
        lineas->field(columnas.iva_porc) = 0;
        base = Decimal();
        return;
    }
    fdmArt->imptos_articulo(art, lineas->field(columnas.iva_porc), lineas->field(columnas.consumo));
    base = lineas->field(columnas.consumo).asDecimal();
}

// Works from the base and the quantity, not from the consumption already in the line, so it can be
// repeated after each change of quantity. The cost enters only in percentage mode and the unit
// factor only in the other.
void TMarcoCompra::consumo_linea(const Decimal& base, bool porcentaje) {
    const Decimal cantidad = lineas->field(columnas.cantidad).asDecimal();
    lineas->field(columnas.consumo) =
        porcentaje ? montos_compra::consumo_linea_porcentaje(base, cantidad, lineas->field(columnas.costo).asDecimal())
                   : montos_compra::consumo_linea(base, cantidad, lineas->field(columnas.factor).asDecimal());
}

void TMarcoCompra::valide_bodega_linea(ds::Field& f) {
    if (bodega_ofrecida(f.asString())) return;
    kit::dialogs::information(kBodegaNoOfrecida, this);
    // The line goes back to the header's warehouse before the abort, so it is not left with one
    // that is not offered.
    f = maestro->field(L("BODE_COD")).value();
    throw ds::Abort();
}

// The caller brings the modes in l, and the amounts are read here from the current line. Results
// are written only after the whole calculation, and linea_calculada comes last because the header
// totals depend on them.
void TMarcoCompra::calcule_linea(montos_compra::LineaRemision l) {
    if (!lineas->isEditing()) return;
    auto dec = [this](const QString& c) { return lineas->field(c).asDecimal(); };
    l.cantidad = dec(columnas.cantidad);
    l.costo = dec(columnas.costo);
    l.dto_porc = dec(columnas.dto_porc);
    l.iva_porc = dec(columnas.iva_porc);
    l.consumo = dec(columnas.consumo);
    const montos_compra::MontosLinea m = montos_compra::calcule_item_remision(l);
    lineas->field(columnas.dto_monto) = m.dto_unitario;
    lineas->field(columnas.iva_monto) = m.iva;
    lineas->field(columnas.total) = m.total;
    linea_calculada();
}

void TMarcoCompra::calcule_item_remision(bool simplificado, const Decimal& factor_simplificado) {
    montos_compra::LineaRemision l;
    l.modo_porcentaje = consumo_en_porcentaje;
    // Any value other than N counts as taxes included, an empty one too.
    l.imptos_incluidos = maestro->field(columnas.imptos).asString() != QLatin1String("N");
    l.simplificado = simplificado;
    if (l.simplificado) {
        // Compares the subtotal of the last totals run with the supplier's withholding base, so
        // subtotal_ must be up to date before the line is calculated.
        l.sobre_base = subtotal_ > fdmter->base_rtfte(maestro->field(campo_nit).asString());
        l.factor_simplificado = factor_simplificado;
    }
    calcule_linea(l);
}

void TMarcoCompra::impuestos_y_consumo() {
    impuestos_linea(consumo_base_);
    consumo_linea(consumo_base_, consumo_en_porcentaje);
}

// The order matters: the unit gives the factor, the article gives VAT and base consumption, and
// only then can the supplier's cost be turned into a unit cost. Consumption follows because its
// percentage form uses that cost, and calcule_item closes with the line's amounts. A unit without
// a factor stops everything.
void TMarcoCompra::unidad_remision(ds::Field& f, const QString& campo_fecha, bool con_imptos, bool consumo_en_costo) {
    const std::optional<Decimal> factor = unidad_digitada(f, columnas.factor);
    if (!factor) return;
    impuestos_linea(consumo_base_);
    const Decimal costo = costo_proveedor(campo_fecha);
    const bool incluidos = con_imptos && maestro->field(columnas.imptos).asString() == QLatin1String("S");
    lineas->field(columnas.costo) = montos_compra::costo_unitario(
        costo, *factor, lineas->field(columnas.iva_porc).asDecimal(), incluidos, consumo_base_, consumo_en_costo);
    consumo_linea(consumo_base_, consumo_en_porcentaje);
    calcule_item();
}

// Works out the footer through calcula, which receives p with the header's values and leaves the
// results in it. Returns the subtotal but does not store it in subtotal_. The header is put in
// edit if it was not.
Decimal TMarcoCompra::calcule_pie(FuncionPie calcula, int k, bool dto_items) {
    ds::ClientDataset& h = *maestro;
    if (!h.isEditing()) h.edit();
    const ColumnasMontos& c = columnas;
    auto dec = [&h](const QString& campo) { return h.field(campo).asDecimal(); };
    montos_compra::PieRemision p{dec(c.pie_dto_porc), dec(c.pie_dto_monto), dec(c.adicional),
                                 dec(c.iva),          dec(c.extra),         dec(c.total_documento),
                                 dto_derivado(dec(c.pie_dto_monto))};
    const QStringList agregados = lineas->aggregateNames();
    auto suma = [&](const char* nombre) -> std::optional<Decimal> {
        // Windows need not define each of these sums; nullopt tells a sum that is absent or empty
        // from one that amounts to 0.
        if (!agregados.contains(L(nombre))) return std::nullopt;
        const fb::Value v = lineas->aggregate(L(nombre));
        if (v.isNull()) return std::nullopt;
        return v.toDecimal();
    };
    const montos_compra::SumasLineas sumas{suma("SumTotal"), suma("SumIva"), suma("SumConsumo"), suma("SumDtoit"), {}};
    const montos_compra::ResultadoPieRemision r = calcula(p, sumas, k, dto_items);
    anote_dto(p.dto_derivado, p.dto_monto);
    {
        // Without this, writing discount and VAT would fire the monto_pie rules, which call the
        // totals again.
        ds::RulesSuspended sin_reglas(h);
        h.field(c.pie_dto_monto) = p.dto_monto;
        h.field(c.iva) = p.iva;
        h.field(c.total_documento) = p.total;
    }
    // No message box while totals run live, or it would interrupt the typing of a line; it appears
    // when they run outside that mode.
    if (r.descuento_excedido && !en_vivo_) kit::dialogs::information(kDescuentoMayor, this);
    return r.subtotal;
}

void TMarcoCompra::busque_proveedor() {
    fdm->modo_consulta = false;
    ventanas::abra(L("Tfbuscprove"));
}

void TMarcoCompra::busque_articulo() {
    fdmArt->abra_busqueda_articulo(articulo_linea());
}

void TMarcoCompra::ultimas_compras() {
    const QString art = articulo_linea();
    if (art.isEmpty()) {
        kit::dialogs::information(kSinArticuloConsulta, this);
        return;
    }
    entregue(fdm->articulo_elegido, art, L("Tfcmpxarti"));
}

void TMarcoCompra::datos_adicionales() {
    fdm->codigo_detalle = articulo_linea();
    ventanas::abra(L("Tfdatosadicart"));
}

void TMarcoCompra::existencias(const QDate& fecha, const QString& imptos) {
    const QString art = articulo_linea();
    if (art.isEmpty()) return;
    fdm->articulo_consulta = art;
    fdm->fecha_consulta = Tfdm::fecha_texto(fecha);
    fdmArt->bodega_consulta = lineas->field(L("BODE_COD")).asString();
    fdmcmp->imptos_incluidos = imptos;
    ventanas::abra(L("TFExistencias"));
}

// Passes a value to another window through a shared field, written before opening because the
// window takes it from there. If the window does not open, the field is cleared so that a later
// one does not pick up the leftover.
bool TMarcoCompra::entregue(QString& campo, const QString& valor, const QString& clase) {
    campo = valor;
    if (ventanas::abra(clase)) return true;
    campo.clear();
    return false;
}

QLineEdit* TMarcoCompra::caja_lectura(const char* nombre) {
    auto* e = new QLineEdit(this);
    e->setObjectName(L(nombre));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

void TMarcoCompra::muestre(QLineEdit* caja, const QString& texto) {
    // setText moves the cursor and clears the selection even for equal text, so an unchanged value
    // is not written.
    if (caja->text() != texto) caja->setText(texto);
}

QPushButton* TMarcoCompra::boton_al_lado(const char* nombre, const std::function<void()>& accion) {
    // Every window's "..." button (as narrow as its dots); what is being typed goes to its
    // field first.
    return tres_puntos(L(nombre), [this, accion] {
        // What is being typed goes to its field first; if it is refused, the action does not run.
        if (kit::commitTyping(this)) accion();
    });
}

void TMarcoCompra::doble_clic_proveedor(QWidget* caja) {
    caja_proveedor_ = caja;
    caja->installEventFilter(this);
}

bool TMarcoCompra::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == caja_proveedor_ && ev->type() == QEvent::MouseButtonDblClick) {
        acciones([this] { busque_proveedor(); });
        return true;
    }
    return TMarcoCaptura::eventFilter(obj, ev);
}

// Registers the panel with a line's extra data and hides it. siempre_primero gives the focus to
// the first box even when that box is disabled; otherwise alterne_panel falls back to the continue
// button.
void TMarcoCompra::panel_linea(QWidget* panel, QWidget* primero, QPushButton* continuar, bool siempre_primero) {
    panel_ = panel;
    primero_panel_ = primero;
    continuar_panel_ = continuar;
    siempre_primero_ = siempre_primero;
    panel->hide();
    connect(continuar, &QPushButton::clicked, this, [this] { oculte_panel(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) {
        // Hides the panel only when the focus moves to another widget of this same window. A
        // dialog or another application taking the focus leaves it open.
        if (panel_->isVisible() && ahora && isAncestorOf(ahora) && !panel_->isAncestorOf(ahora)) oculte_panel();
    });
}

bool TMarcoCompra::panel_visible() const {
    return panel_ && panel_->isVisible();
}

void TMarcoCompra::alterne_panel() {
    if (panel_visible()) {
        oculte_panel();
        return;
    }
    panel_->show();
    if (siempre_primero_ || primero_panel_->isEnabled()) primero_panel_->setFocus();
    else continuar_panel_->setFocus();
}

void TMarcoCompra::oculte_panel() {
    // Hidden before the focus moves: the grid taking the focus fires focusChanged, which would
    // call this method again if the panel were still visible.
    panel_->hide();
    if (rejilla_lineas) rejilla_lineas->setFocus();
}

void TMarcoCompra::grabe_o_oculte_panel() {
    if (panel_visible())
        oculte_panel();
    else
        grabar();
}

void TMarcoCompra::cancele_o_oculte_panel() {
    if (panel_visible())
        oculte_panel();
    else
        closeWindow();
}

// Data comes first because layout and rules refer to its datasets, and rules come after the layout
// because they use its boxes. The window's own despues_de_grabar has to be set within these three
// steps, as it is picked up just below.
void TMarcoCompra::construya() {
    defina_datos();
    disene();
    asigne_reglas();
    // The window's own checks run first; the totals are brought up to date only if those pass.
    valide = [this] { return prepare_grabacion() && totales_al_grabar(); };
    // The capture copies the window's function before the member is replaced; reading the member
    // inside the lambda would make it call itself.
    despues_de_grabar = [this, nuevo = despues_de_grabar] { tras_grabar(nuevo); };
    connect(this, &kit::Window::closed, this, [this] { cierre(); });
}

void TMarcoCompra::abra_compra(std::initializer_list<ds::ClientDataset*> listas, const Apertura& a) {
    // The Apertura is captured by value, since the lambda may run after the caller's object is
    // gone. Settings are read before the lists and before recovering a document, and despues runs
    // last with everything loaded.
    abra({}, listas, [this, a] {
        lea_configuracion();
        abra_listas();
        if (a.antes) a.antes();
        if (recupere_compra(a.pregunta, a.tabla, a.tabla_lineas, a.campo_item, item_, a.nombre) && a.recuperado)
            a.recuperado();
        // With a single series there is nothing to choose, so the box is disabled; the same goes
        // for warehouses.
        a.prefijos->setEnabled(CPrefijo->rowCount() > 1);
        if (a.bodegas) a.bodegas->setEnabled(CBodega->rowCount() > 1);
        if (a.despues) a.despues();
    });
}

void TMarcoCompra::edite_cabecera() {
    if (!maestro->isEditing()) maestro->edit();
}

void TMarcoCompra::cierre_listas() {
    // A failure here is reported through ENoManejada and does not escape into the closing of the
    // window.
    try {
        for (ds::ClientDataset* d : {CPrefijo, CBodega}) d->close();
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);
    }
}


void TMarcoCompra::antes_de_confirmar(fb::Transaction& tr) {
    TMarcoCaptura::antes_de_confirmar(tr);
    // An interface of 0 means no accounting, and so does a window without an accounting date or id
    // field.
    if (interfaz_ == 0 || campo_fecha_contable.isEmpty() || campo_id.isEmpty() || maestro->isEmpty()) return;
    // Uses the transaction that is about to be committed, so the document and its accounting are
    // kept or undone together.
    fdmcmp->contabilice_al_grabar(tr, tipo, int(maestro->field(campo_id).asInt()), interfaz_,
                                  maestro->field(campo_fecha_contable).asDate());
}

void TMarcoCompra::muestre_ajustes(const Vista& v) {
    v.descripcion->setVisible(!v.corta);
    v.descorta->setVisible(v.corta);
    for (QWidget* w : v.proyecto)
        if (w) w->setVisible(v.con_proyecto);
    if (v.actcosprov) v.actcosprov->setEnabled(v.preguntar_costos);
    rejilla_lineas->columnByField(L("BODE_COD"))->setVisible(v.bodega_item);
    v.bodega_linea->setEnabled(v.bodega_item);
    v.fecha->setReadOnly(v.fecha_fija);
    v.dto_porc->setReadOnly(v.dto_items);
    v.dto_monto->setReadOnly(v.dto_items);
}

// Brings the series' current number, tax mode and numbering style to the header. Returns false,
// with nothing written, when the series is not in the list.
bool TMarcoCompra::prefijo_documento(ds::Field& f, const QString& campo_imptos, QString* imptos_previo,
                                     QLineEdit* numero) {
    if (!CPrefijo->locate(L("PREF_PRE"), f.asString())) return false;
    maestro->field(campo_numero) = CPrefijo->field(L("PREF_ACTUAL")).value();
    // The previous mode is set before the field. The field's rule, convierta_costos, then sees no
    // change and does not convert the costs of existing lines; in the opposite order it would.
    if (imptos_previo) {
        *imptos_previo = CPrefijo->field(L("PREF_IVAINC")).asString();
        maestro->field(campo_imptos) = *imptos_previo;
    } else {
        maestro->field(campo_imptos) = CPrefijo->field(L("PREF_IVAINC")).value();
    }
    // In a series numbered automatically the box is locked, so the proposed number cannot be typed
    // over.
    numero->setReadOnly(CPrefijo->field(L("PREF_AUTO")).asString() == QLatin1String("S"));
    return true;
}

// Puts the header back on a given series and, if asked, a given warehouse. A value already in
// place is not written, because the write would run the field's rules, and one no longer in the
// lists is skipped.
void TMarcoCompra::vuelva_a_serie(const QString& prefijo, const QString* bodega) {
    acciones([&] {
        if (maestro->field(campo_prefijo).asString() != prefijo && CPrefijo->locate(L("PREF_PRE"), prefijo)) {
            edite_cabecera();
            maestro->field(campo_prefijo) = prefijo;
        }
        if (bodega && maestro->field(L("BODE_COD")).asString() != *bodega && CBodega->locate(L("BODE_COD"), *bodega)) {
            edite_cabecera();
            maestro->field(L("BODE_COD")) = *bodega;
        }
    });
}

bool TMarcoCompra::busqueda_proveedor(const QString& nit, bool fuera_de_consulta) {
    // A leading question mark asks for a search: "?GAR" opens the supplier search with "GAR".
    // Returning true tells the caller that the text was not a supplier number.
    if (!nit.startsWith(u'?')) return false;
    fdmter->busqueda_tercero = nit.mid(1);
    if (fuera_de_consulta) fdm->modo_consulta = false;
    ventanas::abra(L("Tfbuscprove"));
    return true;
}

QPushButton* TMarcoCompra::boton_proveedor(QLineEdit* nit) {
    return boton_al_lado("BBuscprove", [nit] {
        const QString texto = nit->text();
        if (texto.startsWith(u'?')) fdmter->busqueda_tercero = texto.mid(1);
        ventanas::abra(L("Tfbuscprove"));
    });
}

bool TMarcoCompra::suelte_relacion(const QString& campo, const std::function<void()>& suelte) {
    // 0 means no related document, so there is nothing to ask and the caller may go on.
    if (maestro->field(campo).asInt() == 0) return true;
    if (!kit::dialogs::askDestructive(L("Hay un documento relacionado previamente digitado se perderá la relacion con este "
                                        "documento. Desea borrar los items previamente digitados?"),
                                      this))
        return false;
    // The relation is cleared before suelte runs, so code called from there already finds the
    // document unrelated.
    maestro->field(campo) = 0;
    suelte();
    return true;
}

// Shows the supplier's name and, when ret is given, also has the withholding fields of the header
// filled. An empty name is taken as an unknown supplier: after the message the number is cleared
// and the focus returns to its box.
bool TMarcoCompra::nombre_proveedor(ds::Field& f, QLineEdit* nombre, QWidget* caja, const ColumnasRetencion* ret) {
    const QString nit = f.asString();
    QString texto;
    if (ret) {
        Tfdmter::Campos campos;
        campos.retefte = &maestro->field(ret->retefte);
        campos.reteiva = &maestro->field(ret->reteiva);
        campos.reteica = &maestro->field(ret->reteica);
        campos.retecree = &maestro->field(ret->retecree);
        campos.simplificado = &maestro->field(ret->simplificado);
        texto = fdmter->valide_proveedor_ret(nit, campos);
    } else {
        texto = fdmter->nombre_proveedor(nit);
    }
    muestre(nombre, texto);
    if (!texto.isEmpty()) return true;
    kit::dialogs::information(kSinProveedor, this);
    f.clear();
    caja->setFocus();
    return false;
}

void TMarcoCompra::regimen_proveedor(const QString& simplificado, const QString& imptos, const QString& retefte) {
    if (maestro->field(simplificado).asString() == QLatin1String("S")) maestro->field(imptos) = QStringLiteral("N");
    if (!retefte.isEmpty()) maestro->field(retefte) = 0;
}

void TMarcoCompra::compromisos_proveedor(const QString& nit, ds::ClientDataset& consulta) {
    consulta.openSql(L("select * from busqueda_compromisos_prv(:NIT, 'N')"), {{QStringLiteral("NIT"), nit}});
    const bool compromisos = !consulta.isEmpty();
    consulta.close();
    if (compromisos) entregue(fdmter->nit_elegido, nit, L("Tfbusccomproprv"));
}

void TMarcoCompra::vacie_lineas() {
    // Keeps the totals from running once per deleted line; callers work them out afterwards, as
    // reemplace_lineas does.
    Bandera b(recorriendo);
    // An open line is cancelled first, so that the loop removes only posted lines.
    if (lineas->isEditing()) lineas->cancel();
    while (!lineas->isEmpty()) {
        lineas->first();
        lineas->remove();
    }
    if (rejilla_lineas) rejilla_lineas->clearFooters();
    // With no lines left, line numbering starts over.
    item_ = 0;
}

// Replaces one consolidation run with another. The lines of the old run are released through
// suelte before the run itself is deleted; 0 stands for no run. Writing the same run again changes
// nothing.
void TMarcoCompra::cambie_corrida(ds::Field& f, int& corrida, const std::function<void(int)>& suelte) {
    const int nueva = int(f.asInt());
    if (nueva == corrida) return;
    if (corrida != 0) {
        suelte(corrida);
        consolidacion::borre_corrida(corrida);
    }
    corrida = nueva;
}

void TMarcoCompra::cierre_corrida(int& corrida, std::initializer_list<ds::ClientDataset*> listas,
                                  const std::function<void()>& resto) {
    try {
        if (corrida != 0) consolidacion::borre_corrida(corrida);
        // Set to 0 once deleted, so a second closing does not delete the run again.
        corrida = 0;
        for (ds::ClientDataset* d : listas) d->close();
        if (resto) resto();
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);
    }
}

// An empty result means all warehouses; otherwise it is the header's warehouse, the only one to
// bring.
QString TMarcoCompra::bodega_a_traer() {
    const QString bodega = maestro->field(L("BODE_COD")).asString();
    if (kit::dialogs::ask(L("Puede traer solamente los items de la Bodega ") + bodega +
                              L(" o todos los items de la orden. Traer todos los items?"),
                          this))
        return {};
    return bodega;
}

void TMarcoCompra::orden_sugerida() {
    fdmArt->bodega_consulta = maestro->field(L("BODE_COD")).asString();
    entregue(fdmter->nit_elegido, maestro->field(campo_nit).asString(), L("Tfordensugerida"));
}

void TMarcoCompra::tecla(QKeyCombination k, std::function<void()> accion) {
    bindKey(k, [this, accion] { acciones(accion); });
}

void TMarcoCompra::teclas_compra(const QString& campo_fecha, const QString& campo_imptos) {
    tecla(Qt::Key_F2, [this] { grabe_o_oculte_panel(); });
    tecla(Qt::Key_Escape, [this] { cancele_o_oculte_panel(); });
    tecla(Qt::Key_F6, [this] { busque_proveedor(); });
    tecla(QKeyCombination(Qt::ShiftModifier, Qt::Key_F6), [this] { datos_adicionales(); });
    // Windows that give no date field get only the four keys above, since F8 needs the date.
    if (campo_fecha.isEmpty()) return;
    tecla(Qt::Key_F8, [this, campo_fecha, campo_imptos] {
        existencias(maestro->field(campo_fecha).asDate(), maestro->field(campo_imptos).asString());
    });
    tecla(Qt::Key_F9, [this] { busque_articulo(); });
    tecla(Qt::Key_F12, [this] { ultimas_compras(); });
}

// Column 0 opens an article search, and the columns from desde to hasta, both included, open the
// stock window for the line's article. Returning false leaves the double click to the grid, as on
// a line without an article.
void TMarcoCompra::doble_clic_lineas(const QString& campo_fecha, int desde, int hasta,
                                     const std::function<void()>& busca) {
    doble_clic(rejilla_lineas, [this, campo_fecha, desde, hasta, busca](int columna) {
        if (columna == 0) {
            if (busca) busca();
            else busque_articulo();
            return true;
        }
        if (columna >= desde && columna <= hasta && !articulo_linea().isEmpty()) {
            fdm->articulo_consulta = articulo_linea();
            fdm->fecha_consulta = Tfdm::fecha_texto(maestro->field(campo_fecha).asDate());
            ventanas::abra(L("TFExistencias"));
            return true;
        }
        return false;
    });
}

void TMarcoCompra::menu_rejilla(kit::Grid* g, bool solo_consulta, const std::function<void()>& antes_de_pegar) {
    g->setFooterVisible(true);
    g->setPopupEntries(solo_consulta ? kit::PopupCopy | kit::PopupSelectAll | kit::PopupSave
                                     : kit::PopupCut | kit::PopupCopy | kit::PopupPaste | kit::PopupDelete |
                                           kit::PopupSelectAll | kit::PopupSave);
    // By default the line being typed is settled before a paste, so that pasted rows do not fall
    // into a half-finished line.
    if (antes_de_pegar) g->beforePaste = antes_de_pegar;
    else g->beforePaste = [this] { asiente_o_descarte_linea(); };
}

kit::Navigator* TMarcoCompra::rejilla_y_navegador(kit::Grid* g) {
    kit::Navigator* n = navegador(lineas, L("DBNavigator1"), kit::NavAll & ~kit::NavRefresh, false);
    auto* lin = new QHBoxLayout;
    lin->addWidget(g, 1);
    lin->addWidget(n);
    cuerpo()->addLayout(lin, 1);
    return n;
}

void TMarcoCompra::cabecera(QGridLayout* cab, kit::Form* form, const QString& titulo, const QString& campo_fecha,
                            const char* boton, const QString& busqueda,
                            const std::function<QPushButton*(QLineEdit*)>& proveedor, const Cabecera& c) {
    *c.prefijo = form->lookup(campo_prefijo, CPrefijo, L("PREF_PRE"), L("PREF_PRE"), {}, L("DBLookupPrefijo"));
    *c.numero = form->text(campo_numero, {}, L("DBNumero"));
    *c.busqueda = boton_al_lado(boton, [busqueda] { ventanas::abra(busqueda); });
    cab->addWidget(etiqueta(titulo), 0, 0);
    cab->addWidget(*c.prefijo, 0, 1);
    cab->addWidget(*c.numero, 0, 2);
    cab->addWidget(*c.busqueda, 0, 3);
    QLineEdit* nit = *c.nit = form->text(campo_nit, {}, L("DBNit"));
    doble_clic_proveedor(nit);
    QLineEdit* nombre = *c.nombre = caja_lectura("ENombre");
    // caja_lectura takes the focus away from its boxes; this one gets it back because
    // foco_tras_nit names it as the stop after the supplier number.
    nombre->setFocusPolicy(Qt::StrongFocus);
    foco_tras_nit = nombre;
    *c.proveedor = proveedor(nit);
    cab->addWidget(etiqueta(L("Proveedor:")), 0, 4);
    cab->addWidget(nit, 0, 5);
    cab->addWidget(*c.proveedor, 0, 6);
    cab->addWidget(nombre, 0, 7, 1, 3);
    *c.bodega = form->lookup(L("BODE_COD"), CBodega, L("BODE_COD"), L("BODE_NOM"), {}, L("DBLookupBodega"));
    *c.boton_bodega = boton_al_lado("BBodega", [] { ventanas::abra(L("TFBodega")); });
    *c.fecha = form->date(campo_fecha, {}, L("DBFecha"));
    cab->addWidget(etiqueta(L("Bodega:")), 1, 0);
    cab->addWidget(*c.bodega, 1, 1, 1, 2);
    cab->addWidget(*c.boton_bodega, 1, 3);
    cab->addWidget(etiqueta(L("Fecha:")), 1, 4);
    cab->addWidget(*c.fecha, 1, 5);
}

// Gives a new document its type, an id of 0 until it is saved, and a series and warehouse from the
// lists. Lists not open yet are passed over.
void TMarcoCompra::serie_y_bodega(ds::ClientDataset& d, QComboBox* prefijos, QComboBox* bodegas) {
    d.field(L("TIDO_COD")) = tipo;
    d.field(campo_id) = 0;
    if (CPrefijo->isActive()) {
        // The list is read again because the current numbers in it may have moved since the window
        // opened. It must happen before the series is written, as that write makes
        // prefijo_documento take the number from this list.
        relea_prefijos();
        if (!CPrefijo->isEmpty()) d.field(campo_prefijo) = CPrefijo->field(L("PREF_PRE")).value();
        if (prefijos) prefijos->setEnabled(CPrefijo->rowCount() > 1);
    }
    if (CBodega->isActive() && !CBodega->isEmpty()) {
        d.field(L("BODE_COD")) = CBodega->field(L("BODE_COD")).value();
        if (bodegas) bodegas->setEnabled(CBodega->rowCount() > 1);
    }
}

void TMarcoCompra::documento(const Documento& d) {
    tipo = d.tipo;
    campo_id = d.id;
    campo_fecha_contable = d.fecha_contable;
    campo_prefijo = QStringLiteral("PREF_PRE");
    campo_numero = d.numero;
    procedimiento_id = d.procedimiento_id;
    campo_codigo_linea = d.codigo_linea;
    campo_nit = QStringLiteral("TERC_NIT");
    campo_negocio = d.negocio;
}

bool TMarcoCompra::recupere_compra(const QString& pregunta, const QString& tabla, const QString& tabla_lineas,
                                   const QString& campo_item, int& item, QLineEdit* nombre) {
    maestro->setParam(QStringLiteral("ID"), QStringLiteral("0"));
    if (!recupere_documento(pregunta, tabla, tabla_lineas)) return false;
    const int columna = lineas->field(campo_item).index();
    for (int i = 0; i < lineas->rowCount(); ++i) item = std::max(item, int(lineas->value(i, columna).toInt()));
    if (nombre) nombre->setText(fdmter->nombre_proveedor(maestro->field(campo_nit).asString()));
    return true;
}

void TMarcoCompra::habilite_listas(QComboBox* prefijos, QComboBox* bodegas) {
    prefijos->setEnabled(CPrefijo->rowCount() > 1);
    bodegas->setEnabled(CBodega->rowCount() > 1);
}

int TMarcoCompra::documentos_proveedor(const QString& campo_fecha) {
    fdm->tipo_destino = QString::number(tipo);
    fdmter->nit_consulta = maestro->field(campo_nit).asString();
    fdm->fecha_documento = Tfdm::fecha_texto(maestro->field(campo_fecha).asDate());
    const int r = ventanas::abra_modal(QStringLiteral("Tfdocxproveedor"), this);
    // The window is modal and has finished with these by now; cleared, they cannot carry over into
    // a later opening.
    fdmter->nit_consulta.clear();
    fdm->fecha_documento.clear();
    return r;
}

// Adds the pending rows one by one and stops at the first that the line's rules refuse. Rows added
// before it stay in the document. With si_en_edicion a line that escriba has already posted or
// cancelled is not posted again.
bool TMarcoCompra::agregue_lineas(const std::vector<consolidacion::Pendiente>& filas,
                                  const std::function<void(const consolidacion::Pendiente&)>& escriba,
                                  bool si_en_edicion) {
    for (const consolidacion::Pendiente& p : filas) {
        lineas->append();
        const bool tomada = traiga_linea([&] {
            escriba(p);
            if (!si_en_edicion || lineas->isEditing()) lineas->post();
        });
        if (!tomada) return false;
    }
    return true;
}

bool TMarcoCompra::traiga_linea(const std::function<void()>& escriba) {
    try {
        escriba();
        return true;
    } catch (const ds::Abort&) {
        return false;   // the rule that refused told why; this line stays for correction
    } catch (const ds::DatasetError& e) {
        // A value the line refused (its figures out of reach): the line is not taken, and
        // the refusal is told here, as a cell would tell it.
        if (lineas->isEditing()) lineas->cancel();
        kit::dialogs::error(e.message(), this);
        return false;
    }
}

// The order follows the rules a write can set off. In windows using articulo_digitado the code
// resets quantity and unit, and with unidad_remision the unit works out a new cost. Writing
// quantity, unit and cost in that order after the code lets the pending document's own figures
// stand.
void TMarcoCompra::escriba_pendiente(const consolidacion::Pendiente& p, const QString& codigo, const QString& unidad,
                                     bool bodega) {
    lineas->field(codigo) = p.codigo.isEmpty() ? p.articulo : p.codigo;
    if (bodega) lineas->field(L("BODE_COD")) = p.bodega;
    lineas->field(columnas.cantidad) = p.cantidad;
    lineas->field(unidad) = p.unidad;
    lineas->field(columnas.costo) = p.costo;
    fuente_linea(p);
}

// Records which document line this one came from. The column prefix is taken from the quantity
// column: from "ABCD_CANT" it is "ABCD", so the type goes to "ABCD_TIPOORI". Columns the dataset
// lacks are skipped, and a 0 is stored as null.
void TMarcoCompra::fuente_linea(const consolidacion::Pendiente& p) {
    const QString prefijo = columnas.cantidad.section(u'_', 0, 0);
    auto escriba = [&](const char* columna, int valor) {
        if (ds::Field* f = lineas->findField(prefijo + u'_' + QLatin1String(columna)))
            *f = valor != 0 ? fb::Value(valor) : fb::Value();
    };
    escriba("TIPOORI", p.tipo_origen);
    escriba("IDORI", p.id_origen);
    escriba("LINORI", p.linea_origen);
}

// Returns true when the way is clear, either because there was no line or because the user agreed
// to lose them. The totals run after the deletion so that the header does not keep amounts of
// lines that are gone.
bool TMarcoCompra::reemplace_lineas(const QString& pregunta, const std::function<void()>& borre,
                                    const std::function<void()>& totales) {
    if (lineas->isEmpty() && !lineas->isEditing()) return true;
    if (!kit::dialogs::askDestructive(pregunta, this)) return false;
    borre();
    totales();
    return true;
}

int TMarcoCompra::redondeo_totales() {
    return fdm->configuracion_entero(kCompras, kCategoriaDocumentos,
                                     L("REDONDEO AL MULTIPLO DE DIEZ EN TOTALES"));
}

Decimal TMarcoCompra::factor_simplificado() {
    const QString valor = fdm->configuracion(kCompras, kFacturas,
                                             L("PORCENTAJE DE RETENCION DE IVA PARA REGIMEN SIMPLIFICADO"));
    const std::optional<Decimal> porcentaje = Decimal::parse(valor);
    if (!porcentaje) throw ErrorConversion(L("'%1' no es un valor de punto flotante válido").arg(valor));
    // The setting is a percentage and callers get a fraction: "15" becomes 0.15. Text that is not
    // a number raises an error instead of counting as 0.
    return *porcentaje / Decimal(100);
}

// Keeps a calculation from starting again through the rules its own writes fire: while guarda is
// up, nested calls return at once.
void TMarcoCompra::una_vez(bool& guarda, const std::function<void()>& calcula) {
    if (guarda || !maestro->isActive() || !lineas->isActive()) return;
    Bandera b(guarda);
    calcula();
}

// Builds the footer's column names: with "ABCD" and "PORC" it gives ABCD_DTOPORC and, for the VAT
// withholding, ABCD_RTIVAPORC. The list is positional and must keep the order of ColumnasPie's
// members. Without deguello_fomento those two names stay empty, which pie_cabecera reads as 0 and
// escriba_pie skips.
TMarcoCompra::ColumnasPie TMarcoCompra::columnas_pie(const char* prefijo, const char* por, bool deguello_fomento) {
    const QString p = L(prefijo) + u'_';
    auto c = [&p](const char* sufijo) { return p + L(sufijo); };
    return {c("DTOPORC"),
            c("DTOMONTO"),
            c("ADICIONAL"),
            c("EXTRA"),
            deguello_fomento ? c("DEGUELLO") : QString(),
            c("IVAMONTO"),
            deguello_fomento ? c("FOMENTO") : QString(),
            c("TOTAL"),
            c("RTFTEPORC"),
            c("RTFTEMONTO"),
            c("RTIVA") + L(por),
            c("RTIVAMONTO"),
            c("RTICA") + L(por),
            c("RTICAMONTO"),
            c("RTCREE"),
            c("RTCREEM")};
}

// Reading the footer also puts the header in edit, since escriba_pie will write to it. The values
// are positional too and follow the members of montos_compra::Pie.
montos_compra::Pie TMarcoCompra::pie_cabecera(const ColumnasPie& c) {
    edite_cabecera();
    auto dec = [this](const QString& campo) { return campo.isEmpty() ? Decimal() : maestro->field(campo).asDecimal(); };
    return {dec(c.dto_porc),   dec(c.dto_monto), dec(c.adicional),  dec(c.extra), dec(c.deguello),    dec(c.iva),
            dec(c.fomento),    dec(c.total),     dec(c.rtfte_porc), dec(c.rtfte), dec(c.rtiva_porc),  dec(c.rtiva),
            dec(c.rtica_porc), dec(c.rtica),     dec(c.rtcree_porc), dec(c.rtcree),
            dto_derivado(dec(c.dto_monto))};
}

void TMarcoCompra::escriba_pie(const ColumnasPie& c, const montos_compra::Pie& p) {
    anote_dto(p.dto_derivado, p.dto_monto);
    // The results are written without their rules; otherwise each amount would start the totals
    // again.
    ds::RulesSuspended sin_reglas(*maestro);
    for (const auto& [campo, valor] : {std::pair{&c.dto_monto, p.dto_monto}, std::pair{&c.iva, p.iva},
                                       std::pair{&c.total, p.total}, std::pair{&c.fomento, p.fomento},
                                       std::pair{&c.rtfte, p.rtfte}, std::pair{&c.rtiva, p.rtiva},
                                       std::pair{&c.rtica, p.rtica}, std::pair{&c.rtcree, p.rtcree}})
        if (!campo->isEmpty()) maestro->field(*campo) = valor;
}

void TMarcoCompra::muestre_pie(const ColumnasPie& c, const montos_compra::Pie& p, const montos_compra::ResultadoPie& r,
                               QLineEdit* caja_subtotal, QLineEdit* caja_neto, bool neto_siempre) {
    escriba_pie(c, p);
    subtotal_ = r.subtotal;
    caja_subtotal->setText(cifra(subtotal_));
    // Without a net in the result the box keeps what it shows, unless neto_siempre asks for a 0 in
    // its place.
    if (r.neto || neto_siempre) {
        neto_ = r.neto.value_or(Decimal());
        caja_neto->setText(cifra(neto_));
    }
    if (r.descuento_excedido && !totales_en_vivo()) kit::dialogs::information(kDescuentoMayor, this);
}

// Gives a footer field its rule: empty becomes 0, the fields in ceros are reset, and the totals
// run. An empty totales serves fields that only need the 0.
void TMarcoCompra::monto_pie(const QString& campo, const QStringList& ceros, const std::function<void()>& totales) {
    maestro->field(campo).onChange = [this, totales, ceros](ds::Field& f) {
        if (f.isNull()) {
            f = 0;   // the rule runs again on the 0
            return;
        }
        if (!ceros.empty()) {
            // The dependent amounts are reset silently, so the totals run once for this change and
            // not once per field.
            ds::RulesSuspended sin_reglas(*maestro);
            for (const QString& c : ceros) maestro->field(c) = 0;
        }
        if (totales) totales();
    };
}

// A change in discount or additional amount clears the withholding amounts, which depend on the
// base. Each withholding percentage follows its own mode: VaciaMonto clears its amount and runs
// the totals, Totales only runs them, and Nada merely turns an empty value into 0.
void TMarcoCompra::reglas_pie_retenciones(const ColumnasPie& c, PorcentajeRetencion rtfte, PorcentajeRetencion rtiva,
                                          PorcentajeRetencion rtica, PorcentajeRetencion rtcree, bool con_cree,
                                          const std::function<void()>& totales) {
    const QStringList retenciones{c.rtfte, c.rtiva, c.rtica, c.rtcree};
    monto_pie(c.dto_porc, {c.dto_monto}, totales);
    monto_pie(c.dto_monto, retenciones, totales);
    // Placed after the rule above because it wraps it.
    dto_tecleado(c.dto_monto);
    monto_pie(c.adicional, retenciones, totales);
    for (auto [porcentaje, monto, regla] : {std::tuple{c.rtfte_porc, c.rtfte, rtfte}, {c.rtiva_porc, c.rtiva, rtiva},
                                            {c.rtica_porc, c.rtica, rtica}, {c.rtcree_porc, c.rtcree, rtcree}}) {
        if (regla == PorcentajeRetencion::VaciaMonto) monto_pie(porcentaje, {monto}, totales);
        else if (regla == PorcentajeRetencion::Totales) monto_pie(porcentaje, {}, totales);
        else if (regla == PorcentajeRetencion::Nada) monto_pie(porcentaje, {}, {});
    }
    for (const QString& campo : {c.iva, c.extra, c.deguello, c.rtfte, c.rtiva, c.rtica})
        if (!campo.isEmpty()) monto_pie(campo, {}, totales);
    if (con_cree) monto_pie(c.rtcree, {}, totales);
}

// Links the early payment percentage with its amount. Typing the percentage writes the amount,
// whose own rule then checks it against total and VAT; an excessive amount is reported and set to
// 0. Without cero_si_vacio, an emptied field stays empty.
void TMarcoCompra::pronto_pago(const QString& porc, const QString& monto, const QString& total, const QString& iva,
                               bool cero_si_vacio) {
    maestro->field(porc).onChange = [=, this](ds::Field& f) {
        if (f.isNull()) {
            if (cero_si_vacio) f = 0;
            return;
        }
        maestro->field(monto) = montos_compra::descuento_pronto_pago(maestro->field(total).asDecimal(),
                                                                     maestro->field(iva).asDecimal(), f.asDecimal());
    };
    maestro->field(monto).onChange = [=, this](ds::Field& f) {
        if (f.isNull()) {
            if (cero_si_vacio) f = 0;
            return;
        }
        if (montos_compra::pronto_pago_excedido(f.asDecimal(), maestro->field(total).asDecimal(),
                                                maestro->field(iva).asDecimal())) {
            // The check also covers amounts that came from the percentage, since writing them runs
            // this rule.
            kit::dialogs::information(kDescuentoMayor, this);
            f = 0;
        }
    };
}

montos_compra::SumasLineas TMarcoCompra::sumas_pie() const {
    return {suma_lineas("SumTotal"), suma_lineas("SumIva"), suma_lineas("SumConsumo"), suma_lineas("SumDtoit"),
            suma_lineas("SumFomento")};
}

std::optional<Decimal> TMarcoCompra::suma_lineas(const char* nombre) const {
    if (!lineas->aggregateNames().contains(L(nombre))) return std::nullopt;
    const fb::Value v = lineas->aggregate(L(nombre));
    if (v.isNull()) return std::nullopt;
    return v.toDecimal();
}

// Spreads a withholding rate over the lines and returns the sum of their shares. The first walk
// collects each line's rate and base, the calculation fills the shares, and the second walk writes
// them back to the "rtfte" field.
Decimal TMarcoCompra::retencion_por_articulo(const std::function<Decimal(const QString&)>& tasa_de, Decimal tasa,
                                             Decimal base, const QString& total, const QString& iva,
                                             const QString& consumo, Decimal* base_tasa) {
    std::vector<montos_compra::LineaRetencion> filas;
    recorra_lineas([&] {
        auto dec = [this](const QString& c) { return lineas->field(c).asDecimal(); };
        // The base leaves out both taxes: a total of 1240 with 190 of VAT and 50 of consumption
        // gives 1000.
        filas.push_back({tasa_de(articulo_linea()), dec(total) - dec(iva) - dec(consumo), dec(QStringLiteral("rtfte"))});
    });
    // Added to what the caller's variable already holds, so it should start at 0.
    if (base_tasa)
        for (const montos_compra::LineaRetencion& l : filas)
            if (l.tasa == tasa) *base_tasa += l.base;
    montos_compra::retencion_por_articulo(filas, tasa, base);
    Decimal suma;
    size_t i = 0;
    recorra_lineas([&] {
        lineas->field(QStringLiteral("rtfte")) = filas[i].rtfte;
        // Shares are matched to lines by position, so both walks must meet the same lines in the
        // same order; nothing may add, delete or reorder lines in between.
        suma += filas[i++].rtfte;
    });
    return suma;
}

void TMarcoCompra::reglas_serie_numero(const QString& campo_imptos, QString* imptos_previo, QLineEdit* numero,
                                       const QString& archivo, const QString& entrega, const QString& clase_consulta,
                                       const std::function<void(const QString&)>& despues) {
    maestro->field(campo_prefijo).onChange = [=, this](ds::Field& f) {
        const QString prefijo = f.asString();
        if (prefijo_documento(f, campo_imptos, imptos_previo, numero) && despues) despues(prefijo);
    };
    maestro->field(campo_numero).onChange = [=, this](ds::Field& f) {
        numero_documento(f, archivo, entrega, clase_consulta);
    };
}

QLabel* TMarcoCompra::etiqueta(const QString& texto) {
    return new QLabel(texto, this);
}

// The function keeps the bare pointer and reads it only when called, so pass a string literal or
// text that lives as long.
std::function<void()> TMarcoCompra::abre(const char* clase) {
    return [clase] { ventanas::abra(QString::fromLatin1(clase)); };
}

void TMarcoCompra::ponga_cabecera(QGridLayout* cab, std::initializer_list<int> columnas) {
    for (int c : columnas) cab->setColumnStretch(c, 1);
    cuerpo()->addLayout(cab);
}

namespace {
// A part of the totals asks only for the width its boxes keep (their figures whole): the
// parts stay side by side wherever that fits, sharing what is left over.
class ParteTotales : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return minimumSizeHint(); }
};
} // namespace

// Splits one grid of totals into side-by-side parts at the given columns, which must be in
// ascending order. With cuts 4 and 8, an item in column 9 goes to the third part, at column 1.
// Items before the first cut stay in tot itself.
void TMarcoCompra::ponga_totales(QGridLayout* tot, std::initializer_list<int> cortes) {
    std::vector<QGridLayout*> partes{tot};
    for (size_t i = 0; i < cortes.size(); ++i) partes.push_back(new QGridLayout);
    // Each item to the part its column falls in, at its column within that part.
    for (int i = tot->count() - 1; i >= 0; --i) {
        int fila = 0, columna = 0, filas = 1, columnas = 1;
        tot->getItemPosition(i, &fila, &columna, &filas, &columnas);
        size_t parte = 0;
        int desde = 0;
        for (const int c : cortes)
            if (columna >= c) {
                ++parte;
                desde = c;
            }
        if (parte == 0) continue;
        // takeAt closes the gap it leaves, which is why the loop runs from the last item to the
        // first; going forwards it would skip items.
        QLayoutItem* item = tot->takeAt(i);
        partes[parte]->addItem(item, fila, columna - desde, filas, columnas);
    }
    auto* fila = new kit::BarLayout;
    for (QGridLayout* g : partes) {
        auto* parte = new ParteTotales(this);
        g->setContentsMargins(0, 0, 0, 0);
        g->setAlignment(Qt::AlignTop);
        // The part takes ownership of the layout, tot included, so the caller must not give tot to
        // another widget.
        parte->setLayout(g);
        fila->addWidget(parte);
    }
    cuerpo()->addLayout(fila);
}

void TMarcoCompra::par(QGridLayout* g, int fila, int columna, const QString& texto, QWidget* w) {
    g->addWidget(etiqueta(texto), fila, columna);
    g->addWidget(w, fila, columna + 1);
}

kit::Grid* TMarcoCompra::rejilla_de_lineas() {
    return rejilla_lineas = rejilla(lineas, QStringLiteral("DBGridEh1"), {}, false);
}

// Settles the line being typed and tells whether the document has lines to save.
bool TMarcoCompra::lineas_listas(const QString& sin_lineas) {
    asiente_o_descarte_linea();
    if (lineas->isEditing()) return false;   // a line its checks refused keeps its edit
    if (!lineas->isEmpty()) return true;
    kit::dialogs::information(sin_lineas, this);
    return false;
}

TMarcoCompra::Guardado TMarcoCompra::documento_guardado() const {
    return {int(maestro->field(campo_id).asInt()),
            campo_fecha_contable.isEmpty() ? QDate() : maestro->field(campo_fecha_contable).asDate(),
            maestro->field(campo_prefijo).asString(), maestro->field(L("BODE_COD")).asString()};
}

// Lists the articles without repeats, in the order they first appear. Rows are read by index, so
// the current line does not move and no rule or notice is set off.
QStringList TMarcoCompra::articulos_de_lineas() const {
    QStringList articulos;
    const int columna = lineas->field(L("ARTI_COD")).index();
    for (int i = 0; i < lineas->rowCount(); ++i) {
        const QString a = lineas->value(i, columna).toString();
        if (!a.isEmpty() && !articulos.contains(a)) articulos << a;
    }
    return articulos;
}

bool TMarcoCompra::abra_interfaz() {
    // The number is kept for antes_de_confirmar, so this must run before the save for the document
    // to be posted to accounting; false means no interface was obtained.
    interfaz_ = fdmcmp->abre_interfaz(tipo, maestro->field(campo_prefijo).asString(), true);
    return interfaz_ != 0;
}

// Lets the user choose a consolidation run; nullopt means none was chosen, and nothing has been
// touched. Existing lines are removed before the field is written, so lines loaded for the new run
// are not mixed with old ones.
std::optional<int> TMarcoCompra::tome_corrida(const QString& campo, const std::function<void()>& borre,
                                              const std::function<void()>& totales) {
    const bool con_lineas = !lineas->isEmpty();
    const std::optional<int> elegida = consolidacion::corrida_elegida(con_lineas, this);
    if (!elegida) return std::nullopt;
    if (con_lineas) {
        borre();
        totales();
    }
    edite_cabecera();
    maestro->field(campo) = *elegida;
    return elegida;
}

// Loads the pending lines of a run, either added up or one by one according to the setting.
// Returns what the loader returns, and true for run 0, which has nothing to load.
bool TMarcoCompra::cargue_corrida(int corrida, const QString& cantidad, const QString& unidad,
                                  const CargaPendientes& sumados, const CargaPendientes& pendientes) {
    const bool sumar = si(kCompras, kCategoriaDocumentos,
                          L("SUMAR CANTIDADES PENDIENTES AL CONSOLIDAR DOCUMENTOS"));
    // Set before the test for run 0, so choosing no run also leaves the columns in the state the
    // setting asks for. Added-up rows stand for several source lines, and their quantity and unit
    // are locked.
    for (const QString& c : {cantidad, unidad}) rejilla_lineas->columnByField(c)->setReadOnly(sumar);
    if (corrida == 0) return true;
    // Only the line-by-line form asks whether to bring all warehouses; the added-up form takes the
    // whole run.
    return sumar ? sumados(consolidacion::pendientes_sumados(corrida))
                 : pendientes(consolidacion::pendientes(corrida, bodega_a_traer()));
}
