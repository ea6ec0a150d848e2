/*
 * Edits one production plan on the inventory consultation frame and saves it in a single apply.
 * The constructor builds form and grid, hangs the rules on the line dataset and, once the plan is
 * open, puts the header in edit. A typed code goes from codigo to valide_linea, which fills
 * article, description and unit; the field rules then add waste, weight and unit factor. Saving
 * settles the line being edited, applies the updates and opens the print window. After a refused
 * save, revalide sends visited lines through the check again.
 */
#include "inventory/planproduc.h"

#include "masterdata/fdmart.h"
#include "platform/core/literal.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QPlainTextEdit>

VELMORA_REGISTRE_VENTANA(Tfedtplanproduc)

namespace {

const ClaseInv kPlan{27, "TfdmInv.id_plan_produccion", false, "PLAN_PRODUCCION", "PLAN_PRODUCCION_DET", "PLPR_ID",
                     "PLPD_ITEM", "PLPR_", "PLPD_", 0, "No se encontró el plan de producción.", "OrdenMerc",
                     "Tfimprplanprod", &TfdmInv::contabilice_planproduccion, false};

// A null quantity counts as zero, so beforePost refuses an empty cell just as it refuses a typed
// 0.
Decimal dec(const ds::Field& f) { return f.isNull() ? Decimal(0) : f.asDecimal(); }

} // namespace

Tfedtplanproduc::Tfedtplanproduc(QWidget* parent)
    : TMarcoConsultaInv(parent, QStringLiteral("Fedtplanproduc"), L("Consulta plan de producción"), kPlan) {
    campo_bodega = L("PLPR_BODORI");
    campo_prefijo = L("PLPR_PREF");
    campo_fecha = L("PLPR_FECINI");
    CConsolidado = datos(QStringLiteral("CConsolidado"), L("SELECT * FROM PLAN_PRODUCCION_CONS WHERE PLPR_ID = :PLPR_ID"));
    CConsolidado->setMaster(CEncabezado, L("PLPR_ID"));
    editables = formulario(CEncabezado);
    cabecera->text(L("PLPR_PREF"), L("Prefijo:"));
    cabecera->text(L("PLPR_NUMERO"), L("Número:"));
    cabecera->date(L("PLPR_FECINI"), L("Fecha inicio:"));
    cabecera->addRow(L("Fecha final:"), editables->date(L("PLPR_FECFIN"), QString(), L("DBFecfin")));
    cabecera->addRow(L("Concepto:"), editables->text(L("PLPR_CONC"), QString(), L("DBConcepto")));
    cabecera->addRow(L("Observación:"), editables->memo(L("PLPR_OBS"), QString(), L("DBObs")));
    cabecera->text(L("PLPR_BODORI"), L("Bod. origen:"));
    cabecera->text(L("PLPR_BODDES"), L("Bod. destino:"));
    cabecera->text(L("PLPR_LOTE"), L("Lote:"));
    cabecera->date(L("PLPR_VENCE"), L("F. vence:"));

    auto* g = lineas(L("PLPD_DESC"), L("Artículo:"), false);
    linea->memo(L("PLPD_OBS"), L("Obs:"), L("EObs"));
    g->addColumn(L("PLPD_CODBAR"), L("Artículo"), 90);
    // The index is taken right after the column is added, so the double click and the unit pick
    // list still find their columns when others are inserted before them.
    col_codigo = g->columnCount() - 1;
    g->addColumn(L("PLPD_CANT"), L("Cantidad"), 70);
    col_cant = g->columnCount() - 1;
    g->addColumn(L("PLPD_UNIDAD"), L("Unidad"), 60);
    col_unidad = g->columnCount() - 1;
    g->addColumn(L("PLPD_OBS"), L("Observaciones"), 150);
    g->addColumn(L("PLPD_MERMA"), L("Merma"), 60);
    g->addColumn(L("PLPD_PESO"), L("Peso"), 60);
    g->setPopupEntries(kit::PopupCopy | kit::PopupPaste | kit::PopupSelectAll | kit::PopupPrint | kit::PopupSave);
    g->beforePaste = [this] { poste_o_descarte(); };
    navegador(CDetalle, QStringLiteral("DBNavigator1"), kit::NavAll & ~kit::NavRefresh);

    accion_f2 = [this] { acciones([this] { grabe(); }); };
    botones();
    // From here on BGrabar and BImprimir are one widget: a change to either shows on both.
    BGrabar = BImprimir;
    BGrabar->setText(L("F2: Grabar"));
    BGrabar->setObjectName(QStringLiteral("BGrabar"));
    BSalir->setText(L("ESC: Cancelar"));
    bindKey(Qt::Key_F8, [this] { acciones([this] { existencias(); }); });
    bindKey(Qt::Key_F9, [this] { acciones([this] { busqueda(); }); });
    doble_clic(g, [this](int columna) {
        if (columna == col_codigo) {
            busqueda();
            return true;
        }
        if ((columna == col_cant || columna == col_unidad) && !l("ARTI_COD").asString().isEmpty()) {
            existencias();
            return true;
        }
        return false;
    });
    mayClose = [this] {
        return !pendiente() ||
               kit::dialogs::askDestructive(L("Si cancela ahora perderá los datos no grabados, continuar?"), this);
    };
    connect(this, &kit::Window::activated, this, [this] { tome_articulo(L("PLPD_CODBAR")); });
    // Leaving the grid for another control of the window settles the line being edited.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* ahora) {
        // focusChanged covers the whole application. Moves to another window, or to no widget at
        // all, are ignored, so opening the article search leaves a half-typed line in edit. Only a
        // move from the grid or its cell editor to another control of this window settles the
        // line.
        if (!DBGridEh1 || !ahora || !isAncestorOf(ahora)) return;
        auto dentro = [this](QWidget* w) { return w && (w == DBGridEh1 || DBGridEh1->isAncestorOf(w)); };
        if (dentro(antes) && !dentro(ahora)) acciones([this] { poste_o_descarte(); });
    });

    CDetalle->onNewRecord = [this](ds::ClientDataset& d) {
        // The counter rises before use: with 7 as the highest stored line, the first new one gets
        // 8. A dropped line does not give its number back, so gaps are normal.
        d.field(L("PLPD_ITEM")) = ++item;
        d.field(L("PLPD_ANULADO")) = L("N");
        d.field(L("PLPD_TRANSMIT")) = L("N");
        d.field(L("PLPD_CANT")) = Decimal(0);
        d.field(L("PLPD_MERMA")) = Decimal(0);
    };
    CDetalle->beforePost = [this](ds::ClientDataset& d) {
        // Without an article the row is cancelled and the post aborted, so nothing is left to
        // post. A zero quantity aborts without the cancel, and the line stays for the user to
        // complete.
        if (d.field(L("ARTI_COD")).asString().isEmpty()) {
            d.cancel();
            throw ds::Abort();
        }
        if (dec(d.field(L("PLPD_CANT"))) == Decimal(0)) {
            kit::dialogs::information(L("No puede dejar la cantidad en cero."), this);
            throw ds::Abort();
        }
    };
    CDetalle->afterScroll = [this](ds::ClientDataset& d) {
        // The check puts the line in edit, so it starts only from Browse; until a refused save has
        // set revalide, scrolling checks nothing.
        if (revalide && d.state() == ds::State::Browse && !d.isEmpty() && !d.field(L("ARTI_COD")).asString().isEmpty())
            acciones([this] { valide_linea(true); });
    };

    abra_consulta([this] {
        // A plan left with id 0 takes its id now: the database carries its lines and
        // materials to the new key (ON UPDATE CASCADE), which a save of the rows held here
        // could not do (their stored key would no longer be found).
        if (id == 0) {
            // The order matters: the procedure hands out the key, the update moves the stored plan
            // to it, and only then is the header read with that ID. Reopening earlier would find
            // no row under the new key.
            ds::StoredProc sp(nullptr, QStringLiteral("SIdPlan"));
            sp.setDatabase(&fdm->Velmora);
            sp.setProcedureName(L("CAMBIE_ID_PLANPROD"));
            sp.execProc();
            id = int(sp.param(QStringLiteral("ID")).toInt());
            fdm->Velmora.exec(L("update plan_produccion set plpr_id = ? where plpr_id = 0"), {id});
            CEncabezado->close();
            CEncabezado->setParam(QStringLiteral("ID"), id);
            CEncabezado->open();
        }
        item = fdm->Velmora.scalar(L("select max(plpd_item) from plan_produccion_det where plpr_id = ?"), {id}).toInt();
        CEncabezado->edit();
        editables->load();
        DBGridEh1->setReadOnly(false);
        reglas_campos();
    });
}

ds::Field& Tfedtplanproduc::l(const char* campo) const { return CDetalle->field(QString::fromLatin1(campo)); }

bool Tfedtplanproduc::pendiente() const { return hallado() && !CDetalle->isEmpty(); }

// The rules feed each other: the code leads to valide_linea, which gets ARTI_COD and PLPD_UNIDAD
// filled, and those two have rules of their own for the figures that depend on them.
void Tfedtplanproduc::reglas_campos() {
    l("PLPD_CODBAR").onChange = [this](ds::Field& f) { codigo(f); };
    l("ARTI_COD").onChange = [this](ds::Field& f) {
        const QString articulo = f.asString();
        if (articulo.isEmpty()) return;
        fdmArt->mostrar_alerta_articulo(articulo, campo_fecha.isEmpty() ? QDate() : CEncabezado->field(campo_fecha).asDate());
        fb::Statement st(fdm->Velmora, L("select arti_merma, arti_peso from articulo where arti_cod = ?"));
        st.bind(0, articulo);
        st.execute();
        if (st.next()) {
            l("PLPD_MERMA") = st.value(0);
            l("PLPD_PESO") = st.value(1);
        }
    };
    l("PLPD_UNIDAD").onChange = [this](ds::Field& f) {
        const QString articulo = l("ARTI_COD").asString();
        // The factor is worked out after the check, from the unit as the check left it.
        fdmArt->valide_unidad(articulo, f);
        l("PLPD_FACTOR") = fdmArt->factor_unidad(articulo, f.asString());
    };
}

void Tfedtplanproduc::codigo(ds::Field& f) {
    const QString texto = f.asString().trimmed();
    if (texto.isEmpty()) return;
    if (texto.startsWith(QLatin1Char('?'))) {
        // The text stays in the field, question mark included, because busqueda reads it from
        // there again.
        busqueda();
        return;
    }
    valide_linea(false);
}

// Step 3 of a line's code; `revision`: the re-check after a refused save, without the wait
// message.
void Tfedtplanproduc::valide_linea(bool revision) {
    const bool antes = fdm->sin_mensaje_espera;
    if (revision) fdm->sin_mensaje_espera = true;
    // The destructor puts the flag back on each early return and also when a call throws; the flag
    // is shared through fdm, so other windows would feel it if it stayed set.
    struct Vuelta {
        bool antes;
        ~Vuelta() { fdm->sin_mensaje_espera = antes; }
    } vuelta{antes};
    if (!CDetalle->isEditing()) CDetalle->edit();
    const QString texto = l("PLPD_CODBAR").asString().trimmed();
    // The description is emptied first because it is the test afterwards: still empty after
    // valide_articulo means that the code named no article. An old description left here would
    // pass for a match.
    l("PLPD_DESC") = QString();
    l("PLPD_UNIDAD") = QString();
    fdmArt->valide_articulo(texto, l("ARTI_COD"), l("PLPD_DESC"), l("PLPD_UNIDAD"));
    if (l("PLPD_DESC").asString().isEmpty()) {
        l("PLPD_CODBAR") = QString();
        return;
    }
    const QString articulo = l("ARTI_COD").asString();
    if (fdmArt->estado_articulo(articulo) == QLatin1String("I")) {
        fdm->mostrar_advertencia(L("El artículo está inactivo."));
        l("PLPD_CODBAR") = QString();
        l("ARTI_COD") = QString();
        return;
    }
    QStringList unidades;
    fdmArt->lista_unidades(articulo, unidades);
    // The pick list belongs to the column and not to the row, so it holds the units of the article
    // checked last.
    DBGridEh1->column(col_unidad).setPickList(unidades);
    if (auto* e = qobject_cast<QLineEdit*>(linea->editor(L("PLPD_DESC"))))
        e->setReadOnly(!fdmArt->descvar_articulo(articulo));
}

void Tfedtplanproduc::poste_o_descarte() {
    // A line at rest is left alone. Posting can abort through beforePost, and that ends grabe as
    // well.
    if (!CDetalle->isEditing()) return;
    if (l("ARTI_COD").asString().isEmpty()) CDetalle->cancel();
    else CDetalle->post();
}

void Tfedtplanproduc::existencias() {
    if (!hallado() || CDetalle->isEmpty()) return;
    fdm->articulo_consulta = l("ARTI_COD").asString();
    fdm->fecha_consulta = Tfdm::fecha_texto(CEncabezado->field(L("PLPR_FECINI")).asDate());
    ventanas::abra(QStringLiteral("TFExistencias"));
}

void Tfedtplanproduc::busqueda() {
    const bool linea_actual = hallado() && !CDetalle->isEmpty();
    const QString texto = linea_actual ? l("PLPD_CODBAR").asString() : QString();
    // A '?' text goes to pida_articulo first, and a true result ends the search there. Otherwise
    // the search window opens with the line's article, or with no code when the plan has no lines.
    if (texto.startsWith(QLatin1Char('?')) && fdmArt->pida_articulo(texto)) return;
    fdmArt->abra_busqueda_articulo(linea_actual ? l("ARTI_COD").asString() : QString());
}

void Tfedtplanproduc::grabe() {
    if (!hallado() || !kit::commitTyping(this)) return;
    poste_o_descarte();   // a line without quantity stops here, kept in edit
    // Tested after the line is settled, because dropping a line without article can empty the
    // plan: a single blank line counts as one before and as none after.
    if (CDetalle->isEmpty()) {
        kit::dialogs::information(L("No puede registrar un documento en cero."), this);
        return;
    }
    editables->commit();
    if (CEncabezado->field(L("PLPR_ID")).asInt() == 0) {
        ds::StoredProc sp(nullptr, QStringLiteral("SIdPlan"));
        sp.setDatabase(&fdm->Velmora);
        sp.setProcedureName(L("CAMBIE_ID_PLANPROD"));
        sp.execProc();
        if (!CEncabezado->isEditing()) CEncabezado->edit();
        CEncabezado->field(L("PLPR_ID")) = sp.param(QStringLiteral("ID"));
    }
    if (CEncabezado->isEditing()) CEncabezado->post();
    // Set before the apply, so a refusal leaves it on, even one that ends in an exception; only a
    // successful save turns it off.
    revalide = true;
    if (CEncabezado->applyUpdates(0) > 0) {
        // Told by the error sink; the plan stays as typed and its lines are checked again.
        CEncabezado->edit();
        return;
    }
    revalide = false;
    id = int(CEncabezado->field(L("PLPR_ID")).asInt());
    // The new id is handed on before the print window opens, and the header is back in edit by
    // then, so the plan can be changed further once that window closes.
    fdmInv->id_plan_produccion = QString::number(id);
    CEncabezado->edit();
    ventanas::abra_modal(QStringLiteral("Tfimprplanprod"), this);
}
