/*
 * Records the passing of samples from a vendor's delivery to a customer. The constructor takes the
 * delivery's id from fdmfact, binds the editors and attaches the field and save hooks; inicie then
 * opens the delivery and appends the customer line to fill in. Choices made in the search windows
 * come back through shared fields of fdm, fdmArt and fdmter, which traspasos collects when this
 * window is activated. Changing a field sets off the next ones (code, article, warehouse, lot),
 * and the quantity is held to the balance worked out in saldo_de_linea. After saving, the line
 * goes to accounting and to the print window.
 */
#include "sales/entregamcli.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "sales/entregamues.h"
#include "sales/fdmfact.h"
#include "shell/contabilizacion.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QHash>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTimer>

VELMORA_REGISTRE_VENTANA(Tfentregamcli)

namespace {

// The same type is used to open the accounting interface and to process the entry, so both steps
// must keep taking it from here.
constexpr int kTipo = 49;
// For plain ASCII names only: fromLatin1 would garble accented UTF-8 text, which is why captions
// and messages go through L.
QString C(const char* s) { return QString::fromLatin1(s); }

} // namespace

Tfentregamcli::Tfentregamcli(QWidget* parent)
    : TMarcoMaestro(parent, C("Fentregamcli"), L("Entrega muestras al cliente")) {
    bool ok = false;
    id_ = kit::take(fdmfact->id_entrega_muestras).trimmed().toInt(&ok);
    // Text that is not a number becomes -1, which lets inicie deal with it as a delivery that was
    // not found.
    if (!ok) id_ = -1;
    maestro = CEntrega = datos(C("CEntrega"), fdmfact->TEntrega->commandText());
    CEntregaCli = datos(C("CEntregaCli"), fdmfact->TEntregaCli->commandText());
    CEntregaCli->setMaster(CEntrega, C("ENMU_ID"));
    CEntrega->setCascadeDeletes(true);
    entrega_muestras::campos_entrega(CEntrega);
    entrega_muestras::campos_clientes(CEntregaCli);
    // The parameter has to be in place before inicie opens the dataset.
    CEntrega->setParam(C("ID"), id_);

    kit::Form* fc = formulario(CEntrega);
    kit::Form* fl = formulario(CEntregaCli);
    auto* g = new QGridLayout;
    auto etiqueta = [this](const QString& t) { return new QLabel(t, this); };
    // For values that are shown but never typed; without focus, they are also skipped when Enter
    // moves from box to box.
    auto lectura = [this](const char* nombre) {
        auto* e = new QLineEdit(this);
        e->setObjectName(C(nombre));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    EPrefijo = lectura("EPrefijo");
    ENumero = lectura("ENumero");
    EVendedor = lectura("EVendedor");
    g->addWidget(etiqueta(L("Entrega:")), 0, 0);
    g->addWidget(EPrefijo, 0, 1);
    g->addWidget(ENumero, 0, 2);
    g->addWidget(etiqueta(L("Vendedor:")), 0, 3);
    g->addWidget(EVendedor, 0, 4);
    Nit = fl->text(C("ENMC_NIT"), {}, C("Nit"));
    NomCliente = lectura("NomCliente");
    SBCliente = tres_puntos(C("SBCliente"), [this] { busque_cliente(); });
    g->addWidget(etiqueta(L("Cliente:")), 1, 0);
    g->addWidget(Nit, 1, 1, 1, 2);
    g->addWidget(SBCliente, 1, 3);
    g->addWidget(NomCliente, 1, 4);
    Fecha = fl->date(C("ENMC_FECHA"), {}, C("Fecha"));
    g->addWidget(etiqueta(L("Fecha:")), 2, 0);
    g->addWidget(Fecha, 2, 1, 1, 2);
    DBObs = fc->memo(C("ENMU_OBS"), {}, C("DBObs"));
    kit::setLines(DBObs, 2);
    g->addWidget(etiqueta(L("Observación:")), 3, 0);
    g->addWidget(DBObs, 3, 1, 1, 4);
    Codigo = fl->text(C("ENMC_CODBAR"), {}, C("Codigo"));
    // The code cannot be typed: it arrives from the article search through traspasos, which writes
    // the field and so runs codigo_cambiado.
    Codigo->setReadOnly(true);
    Desc = fl->text(C("ENMC_DESC"), {}, C("Desc"));
    g->addWidget(etiqueta(L("Artículo:")), 4, 0);
    g->addWidget(Codigo, 4, 1, 1, 2);
    g->addWidget(Desc, 4, 3, 1, 2);
    Lote = fl->text(C("ENMC_LOTE"), {}, C("Lote"));
    // The lot is not typed either. It comes from traspasos, from cantidad_cambiada, or from
    // bodega_cambiada.
    Lote->setReadOnly(true);
    Cantidad = fl->number(C("ENMC_CANT"), {}, C("Cantidad"));
    // Starts without options; codigo_cambiado loads the units of the chosen article.
    Unidad = fl->choice(C("ENMC_UNIDAD"), QStringList{}, QString(), C("Unidad"));
    g->addWidget(etiqueta(L("Lote:")), 5, 0);
    g->addWidget(Lote, 5, 1, 1, 2);
    g->addWidget(etiqueta(L("Cantidad:")), 6, 0);
    g->addWidget(Cantidad, 6, 1, 1, 2);
    g->addWidget(etiqueta(L("Unidad:")), 6, 3);
    g->addWidget(Unidad, 6, 4);
    cuerpo()->addLayout(g);

    separe();
    boton(L("F2: Grabar"), C("BGrabar"), [this] {
        // What is still being typed must reach its field before the save reads it; if that fails,
        // nothing is saved.
        if (kit::commitTyping(this)) grabar();
    }, Qt::Key_F2);
    boton(L("ESC: Cancelar"), C("BCancelar"), [this] { acciones([this] { cancele(); }); });
    bindKey(Qt::Key_Escape, [this] { acciones([this] { cancele(); }); });
    bindKey(Qt::Key_F9, [this] {
        acciones([this] {
            const QString art = CEntregaCli->field(C("ARTI_COD")).asString();
            // The search starts from the line's present article. If the value is still there on
            // return, traspasos writes it to the code again.
            if (!art.isEmpty()) fdm->articulo_elegido = art;
            ventanas::abra(C("TFBuscarti"));
        });
    });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F6), [this] {
        acciones([this] {
            fdm->codigo_detalle = CEntregaCli->field(C("ARTI_COD")).asString();
            ventanas::abra(C("Tfdatosadicart"));
        });
    });
    setEnterAsTab(true);

    // These handlers feed one another: writing the article runs articulo_cambiado, which may write
    // the warehouse and so run bodega_cambiada. Look down the chain before assigning one of these
    // fields elsewhere.
    CEntregaCli->field(C("ENMC_NIT")).onChange = [this](ds::Field& f) { cliente_cambiado(f); };
    CEntregaCli->field(C("ENMC_CODBAR")).onChange = [this](ds::Field& f) { codigo_cambiado(f); };
    CEntregaCli->field(C("ARTI_COD")).onChange = [this](ds::Field& f) { articulo_cambiado(f); };
    CEntregaCli->field(C("BODE_COD")).onChange = [this](ds::Field& f) { bodega_cambiada(f); };
    CEntregaCli->field(C("ENMC_FECHA")).onChange = [](ds::Field& f) { fdm->valide_fecha(f); };
    CEntregaCli->field(C("ENMC_CANT")).onChange = [this](ds::Field& f) { cantidad_cambiada(f); };
    CEntregaCli->beforePost = [this](ds::ClientDataset& d) { antes_de_grabar_linea(d); };
    // The delivery locked and read again before the save writes anything: one annulled
    // meanwhile is refused, and another passing of its samples under way ends first (the
    // database then holds the line to what is left).
    CEntrega->beforeWrite = [this](fb::Transaction& tr) {
        fdm->Velmora.exec(tr, L("execute procedure revise_entrega_muestras(?)"), {id_});
    };
    valide = [this] { return valide_linea(); };
    despues_de_grabar = [this] { tras_grabar(); };
    connect(this, &kit::Window::activated, this, [this] {
        // The window may be activated before the delivery is open, when there is no line to
        // receive the choices.
        if (construida() && CEntrega->isActive()) acciones([this] { traspasos(); });
    });
    abra({}, {}, [this] { inicie(); });
    setPlacement(kit::cascaded({543, 279}));
}

void Tfentregamcli::inicie() {
    // The new line takes the number after the highest saved one: with items up to 4 it gets 5, and
    // with none, coalesce gives 0 and it gets 1.
    contador = fdm->Velmora.scalar(L("select coalesce(max(enmc_item), 0) from entrega_muestras_clientes where enmu_id = ?"),
                                   {id_}).toInt();
    fb::Statement q(fdm->Velmora, L("select pref_pre, enmu_numero, vend_nombre from entrega_muestras e, vendedores v "
                                    "where v.vend_cod = e.vend_cod and enmu_id = ?"));
    q.bind(0, id_);
    q.execute();
    if (q.next()) {
        EPrefijo->setText(q.value(0).toString());
        ENumero->setText(q.value(1).toString());
        EVendedor->setText(q.value(2).toString());
    }
    CEntrega->open();
    if (CEntrega->isEmpty()) {
        kit::dialogs::information(L("No se encuentra la entrega solicitada"), this);
        // The closing is queued so that it happens once Abort has left this method and control is
        // back in the event loop.
        QTimer::singleShot(0, this, &kit::Window::closeWindow);
        throw ds::Abort();
    }
    CEntregaCli->append();
    ds::ClientDataset& d = *CEntregaCli;
    d.field(C("ENMU_ID")) = id_;
    d.field(C("ENMC_ITEM")) = contador + 1;
    d.field(C("ENMC_FECHA")) = QDate::currentDate();
    d.field(C("ENMC_ANULADO")) = C("N");
    d.field(C("ENMC_TRANSMIT")) = C("N");
    // A starting value from the delivery's header; articulo_cambiado replaces it when the
    // article's own delivery line names a warehouse.
    d.field(C("BODE_COD")) = CEntrega->field(C("BODE_COD")).value();
    // Zero makes cantidad_cambiada return early, and antes_de_grabar_linea refuses it, so the user
    // has to enter a quantity.
    d.field(C("ENMC_CANT")) = 0;
    Fecha->setReadOnly(fdm->configuracion(C("FACTURACION"), C("DOCUMENTOS"), L("INHABILITAR FECHA EN DOCUMENTOS")) ==
                       QLatin1String("SI"));
    // Read for its setting only: nothing here depends on it.
    fdm->configuracion(C("INVENTARIO"), C("EXISTENCIAS"), L("SUGERIR EL LOTE MAS NUEVO O MAS VIEJO SIN IMPORTAR LA CANTIDAD A SALIR"));
    traspasos();
}

// Makes sure the line can be written to: it keeps an edit under way, appends if there is no line,
// and otherwise edits the current one.
void Tfentregamcli::edite_linea() {
    if (!CEntregaCli->isEditing()) {
        if (CEntregaCli->isEmpty()) CEntregaCli->append();
        else CEntregaCli->edit();
    }
}

// Collects the article, lot and customer chosen in other windows. The article goes before the lot
// because its handlers may reach bodega_cambiada, which can set the lot to "1"; the chosen lot
// must be written after that.
void Tfentregamcli::traspasos() {
    if (!fdm->articulo_elegido.isEmpty()) {
        const QString codigo = kit::take(fdm->articulo_elegido);
        edite_linea();
        CEntregaCli->field(C("ENMC_CODBAR")) = codigo;
    }
    if (!fdmArt->lote_consulta.isEmpty()) {
        const QString lote = kit::take(fdmArt->lote_consulta);
        edite_linea();
        CEntregaCli->field(C("ENMC_LOTE")) = lote;
    }
    if (!fdmter->nit_elegido.isEmpty()) {
        const QString nit = kit::take(fdmter->nit_elegido);
        edite_linea();
        CEntregaCli->field(C("ENMC_NIT")) = nit;
    }
}

void Tfentregamcli::busque_cliente() {
    const QString nit = Nit->text().trimmed();
    // A leading "?" asks for a search by text: "?norte" searches for "norte". Any other text is
    // passed on as the customer already chosen.
    if (nit.startsWith(u'?')) fdmter->busqueda_tercero = nit.mid(1);
    else if (!nit.isEmpty()) fdmter->nit_elegido = nit;
    ventanas::abra(C("Tfbuscclie"));
}

void Tfentregamcli::cliente_cambiado(ds::Field& f) {
    const QString nit = f.asString();
    if (nit.isEmpty()) return;
    if (nit.startsWith(u'?')) {
        fdmter->busqueda_tercero = nit.mid(1);
        // Removes the search text so that it does not stay as the customer's number. If clearing
        // calls this handler again, the empty check at the top ends it.
        f.clear();
        ventanas::abra(C("Tfbuscclie"));
        return;
    }
    const QString nombre = fdmter->nombre_cliente(nit);
    // Written before the test, so an unknown customer also wipes the previous name from the box.
    NomCliente->setText(nombre);
    if (nombre.isEmpty()) {
        kit::dialogs::information(L("No se encontró el cliente."), this);
        f.clear();
    }
}

void Tfentregamcli::codigo_cambiado(ds::Field& f) {
    const QString codigo = f.asString();
    if (codigo.isEmpty()) return;
    ds::ClientDataset& d = *CEntregaCli;
    // Holds back the waiting message during the article lookups and restores the earlier setting
    // on every way out, exceptions included.
    QScopedValueRollback<bool> sin_espera(fdm->sin_mensaje_espera, true);
    lote_ = fdmArt->valide_articulo(codigo, d.field(C("ARTI_COD")), d.field(C("ENMC_DESC")), d.field(C("ENMC_UNIDAD")));
    const QString art = d.field(C("ARTI_COD")).asString();
    // The description can be edited only for articles that allow a variable one.
    Desc->setReadOnly(!fdmArt->descvar_articulo(art));
    fdmArt->lista_unidades(art, unidades_);
    // Read before the list is emptied, then selected again once the article's units have been
    // loaded.
    const QString unidad = d.field(C("ENMC_UNIDAD")).asString();
    Unidad->clear();
    Unidad->addItems(unidades_);
    Unidad->setCurrentText(unidad);
}

void Tfentregamcli::articulo_cambiado(ds::Field& f) {
    const QString art = f.asString();
    if (art.isEmpty()) return;
    // The alert goes by the delivery's date, not by the date of the customer line.
    fdmArt->mostrar_alerta_articulo(art, CEntrega->field(C("ENMU_FECHA")).asDate());
    // The warehouse the vendor took the article from.
    const fb::Value bodega = fdm->Velmora.scalar(
        L("select first 1 bode_cod from entrega_muestras_detalle where enmu_id = ? and arti_cod = ? order by enmd_item"),
        {id_, art});
    // If the delivery has no line for the article, the warehouse already on the line stays.
    if (!bodega.isNull()) CEntregaCli->field(C("BODE_COD")) = bodega.toString();
}

void Tfentregamcli::bodega_cambiada(ds::Field& f) {
    // A lot-kept article in a warehouse that does not work with lots gets the fixed lot "1".
    if (lote_ && !f.asString().isEmpty() && !fdmArt->bodega_lote(f.asString())) CEntregaCli->field(C("ENMC_LOTE")) = C("1");
}

void Tfentregamcli::cantidad_cambiada(ds::Field& f) {
    // The flag stops the handler from running again when dentro_del_saldo corrects the quantity it
    // is checking.
    if (en_cantidad_ || f.isNull() || f.asDecimal().isZero()) return;
    ds::ClientDataset& d = *CEntregaCli;
    const QString art = d.field(C("ARTI_COD")).asString();
    if (art.isEmpty()) return;
    QScopedValueRollback<bool> dentro(en_cantidad_, true);
    Decimal factor = fdmArt->factor_unidad(art, d.field(C("ENMC_UNIDAD")).asString());
    // A unit without a factor counts as the base unit, so a later multiplication does not wipe out
    // the quantity.
    if (factor.isZero()) factor = Decimal(1);
    d.field(C("ENMC_FACTOR")) = factor;
    // A lot-kept article reached without a lot takes the first lot with a balance; the
    // balance test runs from the next change of the quantity.
    if (lote_ && d.field(C("ENMC_LOTE")).asString().isEmpty()) {
        lotes_.clear();
        fb::Statement q(fdm->Velmora, L("select lote from lote_muestras(?, ?)"));
        q.bind(0, id_);
        q.bind(1, art);
        q.execute();
        while (q.next()) lotes_ << q.value(0).toString();
        if (!lotes_.isEmpty()) d.field(C("ENMC_LOTE")) = lotes_.front();
        return;
    }
    dentro_del_saldo();
}

// Gives what the current line may take, in base units. If the database reports 20, and another
// line of this window was saved with 5 and now holds 2 units of factor 3, the result is 20 + 5 - 6
// = 19.
Decimal Tfentregamcli::saldo_de_linea() {
    ds::ClientDataset& d = *CEntregaCli;
    const QString art = d.field(C("ARTI_COD")).asString();
    const QString lote = d.field(C("ENMC_LOTE")).asString();
    Decimal saldo = fdm->Velmora.scalar(L("select saldo from saldo_muestras(?, ?, ?)"), {id_, art, lote}).toDecimal();
    // The saved customer lines of the article and lot, by item: those the window holds give
    // their saved quantity back, and every line the window holds but the current one takes
    // what it holds now. Lines saved by others since the window read the delivery stay
    // taken.
    QHash<int, Decimal> guardadas;
    // Zero or null factors count as 1, as in the loop below, and a null lot matches an empty one.
    // Annulled lines are left out, so they give nothing back.
    fb::Statement q(fdm->Velmora, L("select enmc_item, enmc_cant * coalesce(nullif(enmc_factor, 0), 1) "
                                    "from entrega_muestras_clientes where enmu_id = ? and arti_cod = ? "
                                    "and coalesce(enmc_lote, '') = ? and coalesce(enmc_anulado, 'N') <> 'S'"));
    q.bind(0, id_);
    q.bind(1, art);
    q.bind(2, lote);
    q.execute();
    while (q.next()) guardadas.insert(int(q.value(0).toInt()), q.value(1).toDecimal());
    const int actual = d.recNo();
    const int c_item = d.field(C("ENMC_ITEM")).index(), c_art = d.field(C("ARTI_COD")).index();
    const int c_lote = d.field(C("ENMC_LOTE")).index(), c_cant = d.field(C("ENMC_CANT")).index();
    const int c_factor = d.field(C("ENMC_FACTOR")).index(), c_anulado = d.field(C("ENMC_ANULADO")).index();
    for (int fila = 0; fila < d.rowCount(); ++fila) {
        // This comes before the filter because the current line, and a line since moved to another
        // article or lot, must also give back its saved quantity. take removes the entry, so an
        // item is returned only once.
        saldo += guardadas.take(int(d.value(fila, c_item).toInt()));
        if (fila == actual || d.value(fila, c_art).toString() != art || d.value(fila, c_lote).toString() != lote ||
            d.value(fila, c_anulado).toString() == QLatin1String("S"))
            continue;
        Decimal factor = d.value(fila, c_factor).toDecimal();
        if (factor.isZero()) factor = Decimal(1);
        saldo -= d.value(fila, c_cant).toDecimal() * factor;
    }
    return saldo;
}

// Checks the quantity against the balance and, if it is too high, lowers it and returns false. It
// is called both when the quantity changes and again just before saving.
bool Tfentregamcli::dentro_del_saldo() {
    ds::ClientDataset& d = *CEntregaCli;
    ds::Field& cant = d.field(C("ENMC_CANT"));
    if (d.field(C("ARTI_COD")).asString().isEmpty() || cant.isNull() || cant.asDecimal().isZero()) return true;
    Decimal factor = d.field(C("ENMC_FACTOR")).asDecimal();
    if (factor.isZero()) factor = Decimal(1);
    // The balance is in base units: the quantity in the line's unit is compared in them.
    const Decimal saldo = saldo_de_linea();
    // With a factor of 12 and a balance of 30, 2 units need 24 and pass; 3 need 36, so the
    // quantity becomes 30 / 12 = 2.5.
    if (cant.asDecimal() * factor <= saldo) return true;
    kit::dialogs::information(L("El saldo de la muestras es insuficente. Saldo: ") + fb::Value(saldo).toString(), this);
    {
        QScopedValueRollback<bool> dentro(en_cantidad_, true);
        // When called from the save check the line may no longer be in edit mode, which the
        // assignment below needs.
        if (!d.isEditing()) d.edit();
        cant = (saldo / factor).round(4, Decimal::Rounding::HalfAwayFromZero);
    }
    Cantidad->setFocus();
    return false;
}

void Tfentregamcli::antes_de_grabar_linea(ds::ClientDataset& d) {
    // A line without an article is dropped without a message, while a zero quantity below is
    // explained and the line kept for correction.
    if (d.field(C("ARTI_COD")).asString().isEmpty()) {
        d.cancel();
        throw ds::Abort();
    }
    const ds::Field& cant = d.field(C("ENMC_CANT"));
    if (cant.isNull() || cant.asDecimal().isZero()) {
        kit::dialogs::information(L("No puede dejar la cantidad en cero."), this);
        throw ds::Abort();
    }
}

bool Tfentregamcli::valide_linea() {
    if (CEntregaCli->field(C("ENMC_NIT")).asString().isEmpty()) {
        kit::dialogs::information(L("Debe indicar el cliente en la entrega."), this);
        return false;
    }
    // The balance again: another passing of the same samples may have been saved since the
    // quantity was typed. A lowered quantity is left for the user to save again.
    if (!dentro_del_saldo()) return false;
    // Asked for last, so a line that fails the earlier checks never gets this far. The value is
    // kept for tras_grabar, and zero stops the save.
    interfaz = fdmfact->abre_interfaz(kTipo, CEntrega->field(C("PREF_PRE")).asString(), true);
    return interfaz != 0;
}

void Tfentregamcli::tras_grabar() {
    const int idc = fdmfact->contabilice_entregamc(id_, interfaz);
    // Zero means there is no entry to process; printing and closing go ahead all the same.
    if (idc != 0) {
        fdm->contabiliza_tipodoc = kTipo;
        fdm->contabiliza_iddoc = id_;
        contabilizacion::procese(kTipo, id_, idc, this);
    }
    // The print window takes the delivery from this shared field, so it is set first.
    fdmfact->id_entrega_muestras = QString::number(id_);
    ventanas::abra_modal(C("Tfimprentregam"));
    closeWindow();
}

void Tfentregamcli::cancele() {
    // There is nothing to lose only if the dataset is closed, or has no lines and none is being
    // entered; in other cases the user must confirm.
    const bool vacia = !CEntregaCli->isActive() || (CEntregaCli->isEmpty() && !CEntregaCli->isEditing());
    if (!vacia && !kit::dialogs::askDestructive(L("Si cancela ahora perderá los datos no grabados, continuar?"), this)) return;
    descarte();
    closeWindow();
}
