/*
 * Applies the entry rules of accounting lines held in a dataset that belongs to a window. The
 * constructor takes over the dataset's events and instale() those of its fields, so a typed value
 * runs its rule, which may look it up, open a picker, complete other fields or clear them; storing
 * the line runs the final checks in revise_linea. A text starting with ? asks for a picker, whose
 * answer comes back through the hand-off fields of fdmcnt and fdmter. The last third party,
 * concept and reference are remembered between lines so that a ditto mark can repeat them. Rules
 * that write to other fields mostly do so with the field rules suspended, to keep one change from
 * setting off another.
 */
#include "accounting/lineas_contables.h"

#include "accounting/fdmcnt.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/window.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QLineEdit>
#include <stdexcept>

namespace {

// With Parte::PorItem the item number decides the book: item 99999 is a local line, item 100000 a
// NIIF one.
constexpr int kPrimerItemNiif = 100000;
// A double quote alone in a field is the ditto mark: it stands for the value of the last line
// checked.
const QString kMarca = QStringLiteral("\"");

// While the user moves through lines no wait message is shown for the lookups.
struct SinEspera {
    // Initialised before the constructor body raises the flag, so a guard nested in another
    // restores true, not false.
    bool antes = fdm->sin_mensaje_espera;
    SinEspera() { fdm->sin_mensaje_espera = true; }
    ~SinEspera() { fdm->sin_mensaje_espera = antes; }
};

// Closes the shared query on every way out, early returns and exceptions included. Results must be
// copied before the function ends, as the lookups do by returning values and not fields.
struct Cierre {
    ds::ClientDataset& d;
    ~Cierre() { d.close(); }
};

bool cero(const ds::Field& f) {
    return f.isNull() || f.asDecimal().isZero();
}

bool vacio(const ds::Field& f) {
    return f.asString().trimmed().isEmpty();
}

} // namespace

// The names are matched by position, so their order must be kept in both lists. This one names no
// article column, and with an empty article name revise_linea skips its article check.
LineasContables::Columnas LineasContables::contabilizacion() {
    return {L("CNDE_ITEM"),  L("CNDE_CUENTA"), L("CNDE_TERC"), L("CNDE_PROY"),  L("CNDE_CENTRO"),   L("CNDE_SUBC"),
            L("CNDE_CONC"),  L("CNDE_REF"),    L("CNDE_BASE"), L("CNDE_PORC"),  L("CNDE_DEBITOS"), L("CNDE_CREDITOS")};
}

LineasContables::Columnas LineasContables::comprobante() {
    return {L("CODE_ITEM"),     L("CUEN_COD"),   L("TERC_NIT"),  L("PROY_COD"),  L("CENT_COD"),    L("SUBC_COD"),
            L("CODE_CONCEPTO"), L("CODE_REFER"), L("CODE_BASE"), L("CODE_PORC"), L("CODE_DEBITO"), L("CODE_CREDITO"),
            L("ARTI_COD")};
}

// Takes the beforePost, afterScroll and onNewRecord events of the dataset; a window that assigned
// its own afterwards would switch these rules off. It should use the callbacks al_insertar and
// al_moverse_linea instead.
LineasContables::LineasContables(QWidget* ventana, ds::ClientDataset* lineas, Parte parte, Columnas columnas,
                                 Variantes variantes)
    : QObject(ventana), ventana_(ventana), lineas_(lineas), parte_(parte), c_(std::move(columnas)),
      v_(std::move(variantes)) {
    setObjectName(L("LineasContables"));
    CBusqueda_ = new ds::ClientDataset(this, L("CBusqueda"), &fdm->Velmora);
    // Read once, when the object is built. Case and outer spaces don't matter, but any answer
    // other than SI leaves the filter off.
    filtro_agencia = fdm->configuracion(L("CONTABILIDAD"), L("COMPROBANTES"), L("FILTRAR CENTROS DE COSTO POR AGENCIA"))
                         .trimmed()
                         .toUpper() == QLatin1String("SI");
    lineas_->beforePost = [this](ds::ClientDataset& d) { revise_linea(d); };
    lineas_->afterScroll = [this](ds::ClientDataset&) { al_moverse(); };
    lineas_->onNewRecord = [this](ds::ClientDataset& d) {
        // The window's defaults go in first; the name boxes are blanked afterwards, so they don't
        // keep the names of the previous line.
        if (al_insertar) al_insertar(d);
        muestre(nombre_cuenta_, {});
        muestre(nombre_tercero_, {});
    };
}

LineasContables::LineasContables(QWidget* ventana, ds::ClientDataset* lineas, Parte parte)
    : LineasContables(ventana, lineas, parte, contabilizacion(), Variantes()) {}

void LineasContables::instale() {
    f(c_.cuenta).onChange = [this](ds::Field& campo) { regla_cuenta(campo); };
    f(c_.tercero).onChange = [this](ds::Field& campo) { regla_tercero(campo); };
    // The variant is chosen here, once: changing the option after instale() has run would not swap
    // the centre rules.
    if (v_.centro_por_servicio) {
        f(c_.centro).onChange = [this](ds::Field&) { regla_centro_servicio(true); };
        f(c_.subcentro).onChange = [this](ds::Field&) { regla_centro_servicio(false); };
    } else {
        f(c_.centro).onChange = [this](ds::Field&) { regla_centro(true); };
        f(c_.subcentro).onChange = [this](ds::Field&) { regla_centro(false); };
    }
    f(c_.base).onChange = [this](ds::Field&) { regla_base(); };
    f(c_.porcentaje).onChange = [this](ds::Field&) { regla_valor(); };
    // A line carries an amount on one side. Typing 500 as debit writes 0 to the credit, whose own
    // rule sees a zero and stops there, so the two rules don't chase each other.
    f(c_.debito).onChange = [this](ds::Field& campo) {
        if (!cero(campo)) f(c_.credito) = Decimal();
    };
    f(c_.credito).onChange = [this](ds::Field& campo) {
        if (!cero(campo)) f(c_.debito) = Decimal();
    };
    // Without this option the mark is still replaced, but later, when the user leaves the column
    // (columna_dejada).
    if (v_.marcas_al_escribir) {
        f(c_.concepto).onChange = [this](ds::Field& campo) { regla_marca(campo, ultimo_concepto); };
        f(c_.referencia).onChange = [this](ds::Field& campo) { regla_marca(campo, ultima_referencia); };
    }
}

void LineasContables::encabezado(ds::ClientDataset* d, const QString& concepto, const QString& referencia) {
    encabezado_ = d;
    concepto_encabezado_ = concepto;
    referencia_encabezado_ = referencia;
}

void LineasContables::nombres(QLineEdit* cuenta, QLineEdit* tercero) {
    nombre_cuenta_ = cuenta;
    nombre_tercero_ = tercero;
}

void LineasContables::rejilla(kit::Grid* g) {
    // Needed for the values proposed on leaving a column; the field rules work without it.
    g->onColumnExit = [this, g](int columna) { columna_dejada(g, columna); };
}

bool LineasContables::niif() const {
    switch (parte_) {
    case Parte::Local: return false;
    case Parte::Niif: return true;
    case Parte::PorItem: break;
    }
    // A first line still being typed may not count as a row yet, so editing is accepted as well as
    // not being empty. With no line to look at the answer is the local book.
    return lineas_->isActive() && (!lineas_->isEmpty() || lineas_->isEditing())
        && f(c_.item).asInt() >= kPrimerItemNiif;
}

void LineasContables::muestre(QLineEdit* caja, const QString& texto) {
    if (caja) caja->setText(texto);
}

// Does not return: callers rely on the exception to stop the post, and write nothing after the
// call to leave their own function.
void LineasContables::rechace(const QString& mensaje) {
    kit::dialogs::information(mensaje, ventana_);
    throw ds::Abort();
}

// ---------------------------------------------------------------- lookups

std::optional<LineasContables::DatosCuenta> LineasContables::datos_cuenta(const QString& cuenta, bool niif) {
    // Codes longer than 20 characters are taken as not found without asking the database. An empty
    // result means "no such account", which callers treat differently from an account with blank
    // settings.
    if (cuenta.isEmpty() || cuenta.size() > 20) return std::nullopt;
    SinEspera sin_espera;
    Cierre cierre{*CBusqueda_};
    CBusqueda_->openSql(niif ? L("select cuen_tercero, cuen_centro, cuen_retencion, cuen_tipo, cuen_basemin, cuen_porc "
                                 "from cuentas_niif where cuen_cod = :CUENTA")
                             : L("select cuen_tercero, cuen_centro, cuen_retencion, cuen_tipo, cuen_basemin, cuen_porc "
                                 "from cuentas where cuen_cod = :CUENTA"),
                        {{L("CUENTA"), cuenta}});
    if (CBusqueda_->isEmpty()) return std::nullopt;
    DatosCuenta d;
    // Read by position: both statements must list the same columns in the same order.
    d.tercero = CBusqueda_->field(0).asString().trimmed();
    d.centro = CBusqueda_->field(1).asString().trimmed();
    d.retencion = CBusqueda_->field(2).asString().trimmed();
    d.tipo = CBusqueda_->field(3).asString().trimmed();
    d.basemin = CBusqueda_->field(4).asDecimal();
    d.porc = CBusqueda_->field(5).asDecimal();
    return d;
}

std::optional<QString> LineasContables::nombre_cuenta(const QString& cuenta, bool niif) {
    if (cuenta.size() > 20) return std::nullopt;
    SinEspera sin_espera;
    Cierre cierre{*CBusqueda_};
    CBusqueda_->openSql(niif ? L("select cuen_nom from cuentas_niif where cuen_cod = :CUENTA")
                             : L("select cuen_nom from cuentas where cuen_cod = :CUENTA"),
                        {{L("CUENTA"), cuenta}});
    if (CBusqueda_->isEmpty()) return std::nullopt;
    return CBusqueda_->field(0).asString();
}

std::optional<QString> LineasContables::nombre_tercero(const QString& nit) {
    if (nit.size() > 20) return std::nullopt;
    SinEspera sin_espera;
    Cierre cierre{*CBusqueda_};
    CBusqueda_->openSql(L("select terc_nom from terceros where terc_nit = :NIT"), {{L("NIT"), nit}});
    if (CBusqueda_->isEmpty()) return std::nullopt;
    return CBusqueda_->field(0).asString();
}

// The three codes must exist together, as a subcentre of that centre in that project. With the
// branch filter on and branch 3 active, subcentres of branch 0 or 3 are found and one of branch 5
// is not; when the active branch is 0 the filter adds nothing.
bool LineasContables::existe_centro(const QString& p, const QString& c, const QString& s) {
    for (const QString* codigo : {&p, &c, &s})
        if (codigo->size() > 4) return false;
    QString sql = L("select c.proy_cod, c.cent_cod, s.subc_cod from centros c, subcentros s where c.proy_cod = :P "
                    "and c.cent_cod = :C and s.subc_cod = :S and c.proy_cod = s.proy_cod and c.cent_cod = s.cent_cod");
    std::vector<std::pair<QString, fb::Value>> valores{{L("P"), p}, {L("C"), c}, {L("S"), s}};
    if (filtro_agencia && fdm->sucursal != 0) {
        sql += L(" and ((s.sucu_id = 0) or (s.sucu_id = :SUCURSAL))");
        valores.emplace_back(L("SUCURSAL"), fdm->sucursal);
    }
    SinEspera sin_espera;
    Cierre cierre{*CBusqueda_};
    CBusqueda_->openSql(sql, valores);
    return !CBusqueda_->isEmpty();
}

bool LineasContables::elija(const QString& clase) {
    // Raised before the window is created, so that it is already set while the selector is being
    // built. The result tells just whether something was chosen; the choice itself waits in the
    // hand-off fields, and the caller must take it from there.
    fdm->seleccion_modal = true;
    QWidget* w = ventanas::cree(clase);
    auto* selector = qobject_cast<kit::Window*>(w);
    if (!selector) {
        delete w;
        fdm->seleccion_modal = false;
        ventanas::abra_modal(clase, ventana_);   // tells the user it is not available
        return false;
    }
    return selector->showModal(ventana_) == kit::Chosen;
}

// ---------------------------------------------------------------- field rules

void LineasContables::regla_cuenta(ds::Field& campo) {
    // Typing ?11 opens the chart searching for 11. Assigning the chosen code runs this rule again,
    // this time through the validation below. A refused code is cleared, and the run that clearing
    // causes ends at the empty test.
    const QString valor = campo.asString();
    if (valor.isEmpty()) return;
    const bool parte_niif = niif();
    if (valor.startsWith(u'?')) {
        // The chart's choice is checked and named like a typed code; a cancel keeps the text.
        if (const std::optional<QString> elegida = fdmcnt->elija_cuenta(parte_niif, valor.mid(1), ventana_))
            campo = *elegida;
        return;
    }
    if (parte_niif ? fdmcnt->valide_cuenta_niif(valor) : fdmcnt->valide_cuenta(valor))
        muestre(nombre_cuenta_, parte_niif ? fdmcnt->nom_cuenta_niif(valor) : fdmcnt->nom_cuenta(valor));
    else
        campo.clear();
}

void LineasContables::regla_tercero(ds::Field& campo) {
    const QString valor = campo.asString();
    if (valor.isEmpty()) return;
    if (valor.startsWith(u'?')) {
        fdmter->busqueda_tercero = valor.mid(1);
        if (elija(L("Tfterceros"))) campo = kit::take(fdmter->nit_elegido);
        return;
    }
    if (valor == kMarca) {
        // This assignment runs the rule again to show the name. If the remembered value were
        // itself the mark, that would repeat without end, so it becomes empty.
        campo = ultimo_tercero == kMarca ? QString() : ultimo_tercero;
        return;
    }
    if (const std::optional<QString> nombre = nombre_tercero(valor)) {
        muestre(nombre_tercero_, *nombre);
        return;
    }
    // Accepting leaves the typed number in the line while the creation window opens; declining
    // clears it.
    if (kit::dialogs::ask(L("Tercero no encontrado. Desea crearlo?"), ventana_)) {
        fdmter->nit_elegido = valor;   // the new third party's window starts with it
        ventanas::abra(L("Tfnvotercero"));
    } else {
        campo.clear();
    }
}

void LineasContables::regla_centro(bool desde_centro) {
    ds::Field& proyecto = f(c_.proyecto);
    ds::Field& centro = f(c_.centro);
    ds::Field& subcentro = f(c_.subcentro);
    // Nothing is checked until the three codes are filled, so the user can type them in any order.
    // This also holds for the picker: a ? in the centre needs some text in the other two, which is
    // why doble_clic puts one in each.
    if (vacio(proyecto) || vacio(centro) || vacio(subcentro)) return;
    // The writes below touch fields that have this same rule; without the guard each would start
    // another check on a half-filled trio.
    ds::RulesSuspended sin_reglas(*lineas_);
    if (centro.asString().startsWith(u'?')) {
        // A change of the subcentre does not open the picker, so one request gives one window.
        if (!desde_centro || !elija(L("Tfcentros"))) return;   // a cancel keeps the text
        proyecto = kit::take(fdmcnt->proyecto_elegido);
        subcentro = kit::take(fdmcnt->subcentro_elegido);
        centro = kit::take(fdmcnt->centro_elegido);
    }
    for (const ds::Field* c : {&proyecto, &centro, &subcentro})
        if (c->asString().startsWith(u'?')) return;   // a picker still to be opened
    if (existe_centro(proyecto.asString(), centro.asString(), subcentro.asString())) return;
    kit::dialogs::information(L("Centro-subcentro no encontrado."), ventana_);
    centro.clear();
    proyecto.clear();
    subcentro.clear();
}

void LineasContables::regla_centro_servicio(bool desde_centro) {
    ds::Field& proyecto = f(c_.proyecto);
    ds::Field& centro = f(c_.centro);
    ds::Field& subcentro = f(c_.subcentro);
    ds::RulesSuspended sin_reglas(*lineas_);
    // Unlike regla_centro, a ? in either field opens the picker, whichever of the two changed, and
    // the subcentre may be left empty for the check.
    if (centro.asString().startsWith(u'?') || subcentro.asString().startsWith(u'?')) {
        if (!elija(L("Tfcentros"))) return;   // a cancel keeps the text
        proyecto = kit::take(fdmcnt->proyecto_elegido);
        subcentro = kit::take(fdmcnt->subcentro_elegido);
        centro = kit::take(fdmcnt->centro_elegido);
    } else if (desde_centro) {
        return;   // the subcentre is checked when it is typed
    }
    if (vacio(proyecto) || vacio(centro)) return;
    if (fdmcnt->valide_centro(proyecto.asString(), centro.asString(), subcentro.asString())) return;
    // After a refusal a NIIF line keeps its centre and loses just the subcentre; a local line
    // loses both. The project stays in either case.
    if (!niif()) centro.clear();
    subcentro.clear();
}

void LineasContables::regla_base() {
    ds::Field& porcentaje = f(c_.porcentaje);
    // A percentage already present is respected. Otherwise the account's own is proposed once the
    // base reaches its minimum: with a minimum of 100000 and 2.5 percent, a base of 200000 takes
    // 2.5 and one of 90000 takes nothing. A base of -200000 qualifies under base_absoluta alone.
    if (cero(porcentaje)) {
        if (const std::optional<DatosCuenta> d = datos_cuenta(f(c_.cuenta).asString(), niif())) {
            const Decimal base = f(c_.base).asDecimal();
            if ((v_.base_absoluta ? base.abs() : base) >= d->basemin) {
                // Suspended so that setting the percentage does not compute the amount by itself;
                // the call at the end does it once.
                ds::RulesSuspended sin_reglas(*lineas_);
                porcentaje = d->porc;
            }
        }
    }
    regla_valor();
}

void LineasContables::regla_valor() {
    const Decimal base = f(c_.base).asDecimal();
    const Decimal porcentaje = f(c_.porcentaje).asDecimal();
    // Without a positive percentage and a base, amounts typed by hand are left as they are.
    if (porcentaje <= Decimal() || base.isZero()) return;
    // The sign of the base picks the side and the amount is positive: 200000 at 2.5 percent gives
    // a debit of 5000, and -200000 a credit of 5000.
    Decimal valor = base.abs() * porcentaje / Decimal(100);
    // Halves go to the even neighbour: with redondeo 0, 1250.5 becomes 1250 and 1251.5 becomes
    // 1252.
    if (v_.redondeo) valor = valor.roundToPowerOfTen(*v_.redondeo, Decimal::Rounding::HalfEven);
    ds::RulesSuspended sin_reglas(*lineas_);
    f(c_.debito) = base > Decimal() ? valor : Decimal();
    f(c_.credito) = base > Decimal() ? Decimal() : valor;
}

void LineasContables::regla_marca(ds::Field& campo, const QString& ultimo) {
    if (campo.asString() != kMarca) return;
    // Stops the rule from calling itself if the remembered text is also the mark.
    ds::RulesSuspended sin_reglas(*lineas_);
    campo = ultimo;
}

// ---------------------------------------------------------------- moving, columns, double clicks

void LineasContables::al_moverse() {
    // With suspendido set, moving through the lines runs no lookups. A window that sets
    // al_moverse_linea replaces the whole default below, name boxes included.
    if (lineas_->isEmpty() || suspendido) return;
    if (al_moverse_linea) {
        al_moverse_linea();
        return;
    }
    // An account or third party not found leaves its box as it was.
    const QString cuenta = f(c_.cuenta).asString();
    if (!cuenta.isEmpty())
        if (const std::optional<QString> nombre = nombre_cuenta(cuenta, niif())) muestre(nombre_cuenta_, *nombre);
    const QString tercero = f(c_.tercero).asString();
    if (!tercero.isEmpty())
        if (const std::optional<QString> nombre = nombre_tercero(tercero)) muestre(nombre_tercero_, *nombre);
}

void LineasContables::columna_dejada(kit::Grid* g, int columna) {
    // Proposals are made just for a line in edition that already has an account, so walking across
    // an empty line does not fill it.
    if (!lineas_->isEditing() || columna < 0 || columna >= g->columnCount() || vacio(f(c_.cuenta))) return;
    const QString campo = g->column(columna).fieldName();
    // Gives an empty text when there is no header, it is closed or has no row, or no field was
    // named for it.
    auto del_encabezado = [this](const QString& nombre) {
        return encabezado_ && encabezado_->isActive() && !encabezado_->isEmpty() && !nombre.isEmpty()
                 ? encabezado_->field(nombre).asString()
                 : QString();
    };
    if (campo.compare(c_.tercero, Qt::CaseInsensitive) == 0) {
        if (!vacio(f(c_.tercero))) return;
        const std::optional<DatosCuenta> d = datos_cuenta(f(c_.cuenta).asString(), niif());
        // The previous third party is proposed when the account demands one. The assignment runs
        // regla_tercero, which also shows the name.
        if (d && d->tercero == QLatin1String("S")) f(c_.tercero) = ultimo_tercero;
    } else if (campo.compare(c_.concepto, Qt::CaseInsensitive) == 0) {
        ds::Field& concepto = f(c_.concepto);
        if (vacio(concepto)) concepto = del_encabezado(concepto_encabezado_);
        else if (concepto.asString() == kMarca) concepto = ultimo_concepto;
    } else if (campo.compare(c_.referencia, Qt::CaseInsensitive) == 0) {
        ds::Field& referencia = f(c_.referencia);
        if (vacio(referencia)) referencia = del_encabezado(referencia_encabezado_);
        else if (referencia.asString() == kMarca) referencia = ultima_referencia;
    }
}

bool LineasContables::doble_clic(kit::Grid* g, int columna) {
    if (columna < 0 || columna >= g->columnCount()) return false;
    const QString campo = g->column(columna).fieldName();
    auto es = [&](const QString& nombre) { return campo.compare(nombre, Qt::CaseInsensitive) == 0; };
    const bool cuenta = es(c_.cuenta), tercero = es(c_.tercero);
    const bool centro = es(c_.proyecto) || es(c_.centro) || es(c_.subcentro);
    // The line is made ready whatever the column, even when the answer is then false. An existing
    // line without an account is not put in edition, so a double click on its picker columns ends
    // without opening one.
    if (!lineas_->isEditing()) {
        if (lineas_->isEmpty()) lineas_->append();
        else if (!vacio(f(c_.cuenta))) lineas_->edit();
    }
    if (!cuenta && !tercero && !centro) return false;
    if (!lineas_->isEditing()) return true;
    if (cuenta || tercero) {
        ds::Field& campo_f = f(cuenta ? c_.cuenta : c_.tercero);
        // The present text goes along as the search: 1105 becomes ?1105, and the field's rule
        // opens the picker.
        campo_f = L("?") + campo_f.asString();
    } else {
        {
            // Project and subcentre are marked silently and the centre last, with the rules
            // active, so the centre's rule finds the three filled and opens a single picker.
            ds::RulesSuspended sin_reglas(*lineas_);
            f(c_.proyecto) = L("?");
            f(c_.subcentro) = L("?");
        }
        f(c_.centro) = L("?");
    }
    return true;
}

// ---------------------------------------------------------------- storing a line

void LineasContables::revise_linea(ds::ClientDataset& d) {
    const QString cuenta = f(c_.cuenta).asString().trimmed();
    if (cuenta.isEmpty()) {
        // Under exige_valor an amount without an account is refused; otherwise the line is dropped
        // together with its amount.
        const bool valor = !cero(f(c_.debito)) || !cero(f(c_.credito));
        if (v_.exige_valor && valor) rechace(L("Debe indicar una cuenta para el movimiento."));
        d.cancel();   // an empty line goes
        return;
    }
    // Remembered before the checks, so a line refused below still supplies the values for the next
    // ditto mark.
    ultimo_tercero = f(c_.tercero).asString();
    ultimo_concepto = f(c_.concepto).asString();
    ultima_referencia = f(c_.referencia).asString();
    const std::optional<DatosCuenta> datos = datos_cuenta(cuenta, niif());
    if (!datos) return;   // not in its chart: stored without checks
    const QString sin_nit = L("Debe indicar un NIT para el movimiento.");
    // A withholding account needs third party, base and percentage, and a zero counts as missing.
    // These checks come first, so their message wins when several things are lacking.
    if (datos->retencion == QLatin1String("S")) {
        if (vacio(f(c_.tercero))) rechace(sin_nit);
        if (cero(f(c_.base))) rechace(L("Debe indicar una base para el movimiento."));
        if (cero(f(c_.porcentaje))) rechace(L("Debe indicar un porcentaje para el movimiento."));
    }
    if (datos->tercero == QLatin1String("S") && vacio(f(c_.tercero))) rechace(sin_nit);
    if (datos->centro == QLatin1String("S")
        && (vacio(f(c_.proyecto)) || vacio(f(c_.centro)) || (v_.subcentro_requerido && vacio(f(c_.subcentro)))))
        rechace(v_.sin_centro);
    if (v_.exige_articulo && !c_.articulo.isEmpty() && (datos->tipo == QLatin1String("I") || datos->tipo == QLatin1String("A"))
        && vacio(f(c_.articulo))) {
        kit::dialogs::information(L("Debe indicar un Artículo para el movimiento."), ventana_);
        // The window is told after the message and before the abort, which is why rechace is not
        // used here.
        if (falta_articulo) falta_articulo(datos->tipo);
        throw ds::Abort();
    }
    if (v_.exige_valor && cero(f(c_.debito)) && cero(f(c_.credito)))
        rechace(L("Debe indicar un valor débito o crédito para la cuenta ") + cuenta + L(" o eliminar el registro completo."));
}

// ---------------------------------------------------------------- suggestion and hand-offs

void LineasContables::sugiera_db_cr() {
    if (!lineas_->isActive() || (lineas_->isEmpty() && !lineas_->isEditing())) return;
    // An amount on either side means there is nothing to suggest.
    if (!cero(f(c_.debito)) || !cero(f(c_.credito))) return;
    auto suma = [this](const QString& campo) {
        const fb::Value v = lineas_->evaluateAggregate(L("SUM(") + campo + u')');
        // A sum over no amounts is null and counts as zero.
        return v.isNull() ? Decimal() : v.toDecimal();
    };
    // The current line adds nothing (it has no amount); sums past what the program can
    // register suggest nothing and leave the line as it was.
    Decimal diferencia;
    try {
        diferencia = suma(c_.debito) - suma(c_.credito);
    } catch (const std::overflow_error&) {
        kit::dialogs::information(L("Las sumas del comprobante exceden las cifras que se pueden registrar."), ventana_);
        return;
    }
    if (!lineas_->isEditing()) lineas_->edit();
    ds::RulesSuspended sin_reglas(*lineas_);
    // Proposes what balances the entry: debits of 500 against credits of 300 give a credit of 200,
    // and the reverse a debit of 200. Equal sums leave both at zero.
    f(c_.debito) = diferencia > Decimal() ? Decimal() : -diferencia;
    f(c_.credito) = diferencia > Decimal() ? diferencia : Decimal();
}

// Once a line is in edition this does nothing, so an account, a centre and a third party taken in
// the same pass land on one line. A current line without an account is not reused: a new one is
// added.
void LineasContables::prepare_linea() {
    if (lineas_->isEditing()) return;
    if (!lineas_->isEmpty() && !vacio(f(c_.cuenta))) lineas_->edit();
    else lineas_->append();
}

// Collects choices left in the hand-off fields and writes them with the rules suspended: they are
// not validated again, and an unknown third party raises no question. The name boxes are therefore
// filled here by hand.
void LineasContables::tome_elecciones() {
    if (!lineas_->isActive()) return;
    if (!fdmcnt->cuenta_elegida.isEmpty()) {
        prepare_linea();
        const QString cuenta = kit::take(fdmcnt->cuenta_elegida);
        {
            ds::RulesSuspended sin_reglas(*lineas_);
            f(c_.cuenta) = cuenta;
        }
        muestre(nombre_cuenta_, niif() ? fdmcnt->nom_cuenta_niif(cuenta) : fdmcnt->nom_cuenta(cuenta));
    }
    // The project stands for the whole trio: a centre or subcentre waiting without it is not
    // collected.
    if (!fdmcnt->proyecto_elegido.isEmpty()) {
        prepare_linea();
        ds::RulesSuspended sin_reglas(*lineas_);
        f(c_.proyecto) = kit::take(fdmcnt->proyecto_elegido);
        f(c_.centro) = kit::take(fdmcnt->centro_elegido);
        f(c_.subcentro) = kit::take(fdmcnt->subcentro_elegido);
    }
    if (!fdmter->nit_elegido.isEmpty()) {
        prepare_linea();
        const QString nit = kit::take(fdmter->nit_elegido);
        {
            ds::RulesSuspended sin_reglas(*lineas_);
            f(c_.tercero) = nit;
        }
        if (const std::optional<QString> nombre = nombre_tercero(nit)) muestre(nombre_tercero_, *nombre);
    }
}
