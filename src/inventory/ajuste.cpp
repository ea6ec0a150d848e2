/*
 * Runs the window where the lines of one stock adjustment are counted, corrected, saved and
 * posted. The constructor builds the header and the grid, sets the dataset rules, and leaves to
 * the callback of abra_consulta whatever needs open data. A typed code goes through codigo, which
 * validates the article and lets saldo fill both stock columns; the user then corrects the new
 * stock and the difference is recalculated. linea_visitada repeats the validation on existing
 * lines, so that the shared flag lotes and the unit list follow the current line. grabe applies
 * the changes before it posts or prints, and replica works on its own, building a copy for another
 * company.
 */
#include "inventory/ajuste.h"

#include "masterdata/fdmart.h"
#include "platform/core/literal.h"
#include "shell/contabilizacion.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

VELMORA_REGISTRE_VENTANA(Tfedtajuste)

namespace {

const QString kMonto = QStringLiteral("#,###.00");

// Describes the document to the frame: tables, key, line number and field prefixes. The 14 appears
// again in grabe (interface and posting) and in replica (TIDO_COD), so the four places have to
// agree.
ClaseInv clase_ajuste() {
    ClaseInv c{14, "TfdmInv.id_ajuste", true, "AJUSTES", "AJUSTES_DETALLE", "AJUS_ID", "AJUS_ITEM", "AJUS_", "AJDE_", 41,
               "No se encuentra el ajuste solicitado", "AjsuteExis", "Tfimprajuste", &TfdmInv::contabilice_ajuste,
               false};
    c.registro_modificaciones = true;
    return c;
}

// Null counts as zero, so a difference can be worked out on a line whose stock columns are not
// filled yet.
Decimal dec(const ds::Field& f) { return f.isNull() ? Decimal(0) : f.asDecimal(); }

} // namespace

Tfedtajuste::Tfedtajuste(QWidget* parent)
    : TMarcoConsultaInv(parent, QStringLiteral("Fedtajuste"), L("Ajuste de existencias"), clase_ajuste()) {
    con_copia = true;
    // A fixed list served by the database: RDB$DATABASE has one row, so each SELECT gives one
    // entry. A stored AJUS_PASADA of 2, for example, is shown as "Reconteo".
    CPasadas = datos(QStringLiteral("CPasadas"),
                     L("SELECT 0 AS PASADA, CAST('Primera' AS VARCHAR(10)) AS NOMBRE FROM RDB$DATABASE "
                       "UNION ALL SELECT 1, 'Segunda' FROM RDB$DATABASE UNION ALL SELECT 2, 'Reconteo' FROM RDB$DATABASE "
                       "UNION ALL SELECT 3, 'Unica' FROM RDB$DATABASE"));
    // A scratch row. Validation writes its answers here when the real line must not be touched,
    // and saldo passes the lot quantity through it.
    CValida = new ds::ClientDataset(this, QStringLiteral("CValida"));
    CValida->addField(L("ARTI_COD"), ds::FieldType::Text, 15);
    CValida->addField(L("DESC"), ds::FieldType::Text, 60);
    CValida->addField(L("UNIDAD"), ds::FieldType::Text, 8);
    CValida->addDecimalField(L("CANT"), 4);

    // A second form over the same header row, so that these few fields can be locked or opened
    // without touching those of cabecera.
    editables = formulario(CEncabezado);
    cabecera->addRow(L("Número:"), en_fila({cabecera->text(L("PREF_PRE")), cabecera->text(L("AJUS_NUMERO"))}));
    cabecera->date(L("AJUS_FECHA"), L("Fecha:"));
    BBodega = tres_puntos(QStringLiteral("BBodega"), [] { ventanas::abra(QStringLiteral("TFBodega")); });
    auto* bodega = cabecera->lookup(L("BODE_COD"), CBodega, L("BODE_COD"), L("BODE_NOM"), QString(), L("DBBodega"));
    cabecera->addRow(L("Bodega:"), en_fila({bodega, BBodega}));
    cabecera->text(L("AJUS_CONC"), L("Concepto:"));
    LStand = new QLabel(L("Zona:"), this);
    LStand->setObjectName(QStringLiteral("LStand"));
    cabecera->layout()->addRow(LStand, editables->text(L("AJUS_STAND"), QString(), L("DBStand")));
    DBPasada = editables->lookup(L("AJUS_PASADA"), CPasadas, L("PASADA"), L("NOMBRE"), QString(), L("DBPasada"));
    cabecera->addRow(L("Conteo:"), DBPasada);
    // The stored value reads the other way round from the label: ticked writes "N" in
    // AJUS_NOAJUSTAR, which is what grabe looks for before posting, and unticked writes "S".
    CBConfirmado = editables->check(L("AJUS_NOAJUSTAR"), L("Ajuste confirmado"), L("N"), L("S"), L("CBConfirmado"), kit::Form::Detached);
    cabecera->addRow(QString(), CBConfirmado);

    // Calculated, not stored. It keeps four decimals while the grid shows two, so a difference of
    // 0.004 is displayed as .00.
    CDetalle->addCalcField(L("AJUSTE"), ds::FieldType::Decimal).setDecimals(4);
    auto* g = lineas(L("AJDE_DESC"));
    g->addColumn(L("AJUS_CODBAR"), L("Artículo"), 90).setFooter(kit::FooterKind::Count);
    // This index is fixed, while the others are taken from columnCount() right after their column
    // is added. The article column must therefore stay first, and each index line must stay
    // directly below its own addColumn.
    col_codigo = 0;
    g->addColumn(L("AJDE_DESC"), L("Descripción"), 180).setReadOnly();
    g->addColumn(L("BODE_COD"), L("Bod."), 35);
    col_bodega = g->columnCount() - 1;
    g->addColumn(L("AJUS_EXANT"), L("Ex.Anterior"), 80).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto)
        .setReadOnly();
    col_exant = g->columnCount() - 1;
    g->addColumn(L("AJUS_EXNUE"), L("Nueva Existencia"), 90).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    col_exnue = g->columnCount() - 1;
    g->addColumn(L("AJUSTE"), L("Ajuste"), 80).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto).setReadOnly();
    col_ajuste = g->columnCount() - 1;
    g->addColumn(L("AJUS_UNIDAD"), L("Unidad"), 60);
    col_unidad = g->columnCount() - 1;
    g->addColumn(L("AJUS_LOTE"), L("Lote"), 80);
    col_lote = g->columnCount() - 1;
    g->addColumn(L("TERC_NIT"), L("NIT"), 80);
    g->addColumn(L("AJDE_COSTO"), L("Costo"), 80).setDisplayFormat(kMonto);
    navegador(CDetalle, QStringLiteral("DBNavigator1"), kit::NavMoves | kit::NavInsert | kit::NavDelete);

    accion_f2 = [this] { acciones([this] { grabe(); }); };
    botones([this] { acciones([this] { replica(); }); });
    // The frame's print button doubles as the save button. F2 runs grabe in both cases, and grabe
    // goes straight to printing when the document is not editable.
    BImprimir->setText(L("F2: Grabar"));
    BImprimir->setObjectName(QStringLiteral("BGrabar"));
    bindKey(Qt::Key_F8, [this] { acciones([this] { existencias(); }); });
    bindKey(Qt::Key_F9, [this] { acciones([this] { busqueda(); }); });
    // True means the double click was used up here. The stock and lot windows need an article, so
    // on an empty line those columns fall through to false.
    doble_clic(g, [this](int columna) {
        if (columna == col_codigo) {
            busqueda();
            return true;
        }
        const QString articulo = l("ARTI_COD").asString();
        if ((columna == col_bodega || columna == col_exant || columna == col_exnue) &&
            !articulo.isEmpty()) {
            existencias();
            return true;
        }
        if (columna == col_lote && lotes && !articulo.isEmpty()) {
            // The lot window receives its article and warehouse through these shared fields, so
            // they have to be set before it opens.
            fdm->articulo_consulta = articulo;
            fdm->bodega_lotes = l("BODE_COD").asString();
            ventanas::abra(QStringLiteral("Tflistalotes"));
            return true;
        }
        return false;
    });
    // Closing with lines not saved asks first; Yes (or nothing pending) discards them.
    mayClose = [this] {
        return !pendiente() ||
               kit::dialogs::askDestructive(L("Si cancela ahora perderá los datos no grabados, continuar?"), this);
    };
    connect(this, &kit::Window::activated, this, [this] { tome_articulo(L("AJUS_CODBAR")); });
    instale_reglas();

    abra_consulta([this] {
        // New lines continue from the highest number saved: with 7 as the maximum, the next line
        // gets 8. The counter does not go down when a line is deleted, so a number is not used
        // twice in one session.
        item = fdm->Velmora.scalar(L("select max(ajus_item) from ajustes_detalle where ajus_id = ?"), {id}).toInt();
        // A confirmed adjustment is only shown, and so is an annulled one: its lines stay as
        // they were annulled.
        editable = campo("NOAJUSTAR").asString() == QLatin1String("S") && !anulada();
        CPasadas->open();
        CEncabezado->edit();
        editables->load();
        editables->setReadOnly(!editable);
        DBGridEh1->setReadOnly(!editable);
        if (!editable) BImprimir->setText(L("F2: Imprime"));
        // Until here linea_visitada returned at once, so moves of the cursor while opening cost no
        // lookups. That is why the first line is visited explicitly at the end of this callback.
        consultas = true;
        LStand->setText(fdm->configuracion(L("INVENTARIO"), L("AJUSTES"), L("HACER AJUSTES POR CONTEO FISICO POR STAND"))
                                .trimmed() == QLatin1String("SI")
                            ? L("Stand:")
                            : L("Zona:"));
        // Without this access the tick is disabled, and the previous stock and the difference are
        // hidden. Having it does not reopen a document that is not editable.
        const bool confirma = fdm->valide_acceso(L("INVENTARIO"), 43);
        CBConfirmado->setEnabled(confirma && editable);
        DBGridEh1->column(col_exant).setVisible(confirma);
        DBGridEh1->column(col_ajuste).setVisible(confirma);
        reglas_campos();
        linea_visitada();
    });
}

ds::Field& Tfedtajuste::l(const char* campo) const { return CDetalle->field(QString::fromLatin1(campo)); }

// The change count covers posted lines not yet applied, and the two states cover the line still
// being typed. The header's state would tell nothing, since it is put in edit as soon as the
// window opens.
bool Tfedtajuste::pendiente() const {
    return hallado() && (CDetalle->changeCount() > 0 || CDetalle->state() == ds::State::Insert ||
                         CDetalle->state() == ds::State::Edit);
}

void Tfedtajuste::instale_reglas() {
    CDetalle->onCalcFields = [](ds::ClientDataset& d) {
        // Counted minus previous: 12 counted against 15 gives -3, a decrease; 18 gives 3, an
        // increase.
        d.field(L("AJUSTE")) = dec(d.field(L("AJUS_EXNUE"))) - dec(d.field(L("AJUS_EXANT")));
    };
    CDetalle->onNewRecord = [this](ds::ClientDataset& d) {
        d.field(L("AJUS_ITEM")) = ++item;
        d.field(L("AJDE_ANULADO")) = L("N");
        d.field(L("AJDE_TRANSMIT")) = L("N");
        // The header's warehouse is just the starting value; each line can be moved to another
        // one.
        d.field(L("BODE_COD")) = CEncabezado->field(L("BODE_COD")).value();
        d.field(L("AJUS_EXANT")) = Decimal(0);
        d.field(L("AJUS_EXNUE")) = Decimal(0);
    };
    CDetalle->afterScroll = [this](ds::ClientDataset&) { acciones([this] { linea_visitada(); }); };
    // A line without article is dropped; a lot-managed one needs its lot.
    CDetalle->beforePost = [this](ds::ClientDataset& d) {
        // The row is cancelled first and the exception then stops the post that was under way.
        // grabe does not rely on this: it cancels such a line itself, because the exception would
        // end the save as well.
        if (d.field(L("ARTI_COD")).asString().isEmpty()) {
            d.cancel();
            throw ds::Abort();
        }
        if (lotes && d.field(L("AJUS_LOTE")).asString().trimmed().isEmpty()) {
            kit::dialogs::information(L("Debe indicar un número de lote para el artículo."), this);
            throw ds::Abort();
        }
    };
}

void Tfedtajuste::reglas_campos() {
    ds::ClientDataset& d = *CDetalle;
    {
        d.field(L("AJUS_CODBAR")).onChange = [this](ds::Field& f) { codigo(f); };
        d.field(L("ARTI_COD")).onChange = [this](ds::Field& f) {
            if (!f.asString().isEmpty()) fdmArt->mostrar_alerta_articulo(f.asString(), campo("FECHA").asDate());
        };
        d.field(L("AJUS_UNIDAD")).onChange = [this](ds::Field& f) {
            if (en_unidad_) return;
            // valide_unidad receives the field itself and may rewrite it, which would call this
            // rule again. The guard's destructor lowers the flag even when the validation throws.
            en_unidad_ = true;
            struct Fin {
                bool& b;
                ~Fin() { b = false; }
            } fin{en_unidad_};
            const QString articulo = l("ARTI_COD").asString();
            fdmArt->valide_unidad(articulo, f);
            // Read after the validation, so the factor belongs to the unit finally left in the
            // field.
            l("AJUS_FACTOR") = fdmArt->factor_unidad(articulo, f.asString());
        };
        d.field(L("BODE_COD")).onChange = [this](ds::Field&) {
            // A line without article has no stock to look up, as happens when a new line gets its
            // default warehouse.
            if (!l("ARTI_COD").asString().isEmpty()) saldo();
        };
        // The lots holding at least the adjusted quantity.
        d.field(L("AJUS_EXNUE")).onChange = [this](ds::Field&) {
            if (en_cantidad_ || !lotes) return;
            en_cantidad_ = true;
            struct Fin {
                bool& b;
                ~Fin() { b = false; }
            } fin{en_cantidad_};
            QStringList lista;
            // The sign is dropped for the lot search: going from 15 to 12 gives -3 and asks for
            // lots with 3.
            const Decimal dif = dec(l("AJUS_EXNUE")) - dec(l("AJUS_EXANT"));
            fdmArt->lista_lotes(l("ARTI_COD").asString(), l("BODE_COD").asString(),
                                dif < Decimal(0) ? Decimal(0) - dif : dif, lista);
            DBGridEh1->column(col_lote).setPickList(lista);
        };
    }
}

// Re-validates the line the user moved to (without the wait message): lots and units.
void Tfedtajuste::linea_visitada() {
    // A line being inserted is left to codigo, which validates it when its code is typed.
    if (!consultas || !hallado() || CDetalle->isEmpty() || CDetalle->state() == ds::State::Insert) return;
    const QString articulo = l("ARTI_COD").asString();
    if (articulo.isEmpty()) return;
    // The previous setting is put back on leaving, also by an exception, so a caller that had
    // already silenced the message keeps it silenced.
    const bool antes = fdm->sin_mensaje_espera;
    fdm->sin_mensaje_espera = true;
    struct Vuelta {
        bool antes;
        ~Vuelta() { fdm->sin_mensaje_espera = antes; }
    } vuelta{antes};
    if (!CValida->isActive()) CValida->createDataSet();
    if (CValida->isEmpty()) CValida->append();
    else CValida->edit();
    // The validation works on copies because writing to the line itself would put it in edit, and
    // pendiente would then report changes after merely moving through the grid.
    CValida->field(L("DESC")) = l("AJDE_DESC").value();
    CValida->field(L("UNIDAD")) = l("AJUS_UNIDAD").value();
    lotes = fdmArt->valide_articulo(l("AJUS_CODBAR").asString().isEmpty() ? articulo : l("AJUS_CODBAR").asString(),
                                    CValida->field(L("ARTI_COD")), CValida->field(L("DESC")),
                                    CValida->field(L("UNIDAD")));
    CValida->post();
    QStringList unidades;
    fdmArt->lista_unidades(articulo, unidades);
    DBGridEh1->column(col_unidad).setPickList(unidades);
}

void Tfedtajuste::codigo(ds::Field& f) {
    const QString texto = f.asString().trimmed();
    // Also ends the nested call that clearing the code further down can set off.
    if (texto.isEmpty()) return;
    if (texto.startsWith(QLatin1Char('?'))) {
        busqueda();
        return;
    }
    // Emptied beforehand because a description still empty after the validation is the sign that
    // the article was not found. The text of the previous article would hide a wrong code.
    l("AJDE_DESC") = QString();
    l("AJUS_UNIDAD") = QString();
    lotes = fdmArt->valide_articulo(texto, l("ARTI_COD"), l("AJDE_DESC"), l("AJUS_UNIDAD"));
    if (l("AJDE_DESC").asString().isEmpty()) {
        l("AJUS_CODBAR") = QString();
        l("ARTI_COD") = QString();
        return;
    }
    const QString articulo = l("ARTI_COD").asString();
    if (fdmArt->estado_articulo(articulo) == QLatin1String("I")) {
        fdm->mostrar_advertencia(L("El artículo está inactivo."));
        l("AJUS_CODBAR") = QString();
        l("ARTI_COD") = QString();
        return;
    }
    QStringList unidades;
    fdmArt->lista_unidades(articulo, unidades);
    DBGridEh1->column(col_unidad).setPickList(unidades);
    // Comes last, since it needs the article code and the lotes flag that the validation has just
    // set.
    saldo();
}

// Both columns receive the same figure, so the difference starts at zero: a stock of 15 gives 15
// and 15, and typing 12 then leaves -3. A new article or warehouse runs this again and replaces a
// count already typed.
void Tfedtajuste::saldo() {
    const QString articulo = l("ARTI_COD").asString(), bodega = l("BODE_COD").asString();
    if (articulo.isEmpty()) return;
    const QDate fecha = campo("FECHA").asDate();
    fb::Value valor;
    // For an article kept by lots the lot is chosen first, because the stock read is that of the
    // lot and not of the whole warehouse.
    if (lotes) {
        if (!CValida->isActive()) CValida->createDataSet();
        if (CValida->isEmpty()) CValida->append();
        else CValida->edit();
        CValida->field(L("CANT")) = dec(l("AJUS_EXNUE")) - dec(l("AJUS_EXANT"));
        QString lote = l("AJUS_LOTE").asString();
        fdmArt->seleccione_lote(articulo, bodega, CValida->field(L("CANT")), l("AJUS_UNIDAD").asString(), lote);
        CValida->post();
        l("AJUS_LOTE") = lote;
        valor = fdm->Velmora.scalar(L("SELECT * FROM SALDO_LOTE_FECHA(?, ?, ?, ?)"), {articulo, bodega, lote, fecha});
    } else {
        valor = fdm->Velmora.scalar(L("SELECT * FROM SALDO_INVENTARIO(?, ?, ?)"), {articulo, bodega, fecha});
    }
    // No stock found counts as zero.
    const Decimal existencia = valor.isNull() ? Decimal(0) : valor.toDecimal();
    l("AJUS_EXNUE") = existencia;
    l("AJUS_EXANT") = existencia;
}

void Tfedtajuste::existencias() {
    if (!hallado() || CDetalle->isEmpty()) return;
    fdm->articulo_consulta = l("ARTI_COD").asString();
    // The stock window is given the adjustment's date, the same one saldo uses, and not today's.
    fdm->fecha_consulta = Tfdm::fecha_texto(campo("FECHA").asDate());
    fdmArt->bodega_consulta = l("BODE_COD").asString();
    ventanas::abra(QStringLiteral("TFExistencias"));
}

void Tfedtajuste::busqueda() {
    const QString articulo = hallado() && !CDetalle->isEmpty() ? l("ARTI_COD").asString() : QString();
    const QString texto = hallado() && !CDetalle->isEmpty() ? l("AJUS_CODBAR").asString() : QString();
    // A text such as "?abc" is first offered whole to pida_articulo; the search window opens only
    // if that does not settle it.
    if (texto.startsWith(QLatin1Char('?')) && fdmArt->pida_articulo(texto)) return;
    fdmArt->abra_busqueda_articulo(articulo);
}

void Tfedtajuste::grabe() {
    if (!hallado()) return;
    // Text still in an editor has to reach the datasets before the checks below look at them.
    if (!kit::commitTyping(this)) return;
    if (CDetalle->isEditing()) {
        if (l("ARTI_COD").asString().isEmpty()) CDetalle->cancel();
        else CDetalle->post();   // a lot-managed line without lot stops here
    }
    if (CDetalle->isEmpty()) {
        kit::dialogs::information(L("Debe indicar los artículos a ajustar."), this);
        return;
    }
    // Asked for before the editable test, so a result of 0 stops a plain reprint as well as a
    // save.
    const int interfaz = fdmInv->abre_interfaz(14, prefijo_doc(), true);
    if (interfaz == 0) return;
    if (!editable) {
        imprima();
        return;
    }
    editables->commit();
    if (CEncabezado->isEditing()) CEncabezado->post();
    // Moves of the line cursor during the apply must not start article lookups.
    consultas = false;
    if (CEncabezado->applyUpdates(0) > 0) {
        // Told by the error sink; everything stays pending and in edit.
        CEncabezado->edit();
        return;
    }
    CEncabezado->edit();
    // Posting is given just the id, so the rows have to be stored by now. With "S" the adjustment
    // is saved and printed without posting, and can be edited again later.
    if (campo("NOAJUSTAR").asString() == QLatin1String("N")) {
        const int idc = fdmInv->contabilice_ajuste(id, interfaz, campo("FECHA").asDate());
        contabilizacion::procese(14, id, idc, this);
    }
    imprima();
}

void Tfedtajuste::replica() {
    if (!copia_permitida || !hallado() || anulada()) return;
    const QString prefijo = prefijo_doc(), numero = campo("NUMERO").asString();
    const copia_existencias::Destino d =
        copia_existencias::destino(CEncabezado->field(L("BODE_COD")).asString(), prefijo, false, true);
    if (d.objetivo.isEmpty()) return;
    // This text is also the key that finds an earlier copy: prefix "AB" and number "25" give
    // "Ajuste No.AB25". Changing the wording or the cut at 60 would leave copies already made
    // unrecognised.
    const QString concepto = (L("Ajuste No.") + prefijo + numero).left(60);
    copia_existencias::Movimiento m;
    m.tipo = u'J';
    m.clave = prefijo + numero;
    m.tabla = L("AJUSTES");
    m.tabla_lineas = L("AJUSTES_DETALLE");
    m.campo_id = L("AJUS_ID");
    m.procedimiento_id = L("CAMBIE_ID_AJUSTEINV");
    // Pairs of target and source field; a source starting with "=" is a literal, so the copy
    // starts as not annulled and not transmitted whatever the original says.
    m.cabecera = valores({{"BODE_COD", "BODE_COD"}, {"AJUS_NUMERO", "AJUS_NUMERO"}, {"AJUS_FECHA", "AJUS_FECHA"},
                          {"AJUS_NOAJUSTAR", "AJUS_NOAJUSTAR"}, {"AJUS_STAND", "AJUS_STAND"},
                          {"AJUS_PASADA", "AJUS_PASADA"}, {"AJUS_OBS", "AJUS_OBS"}, {"AJUS_USUARIO", "AJUS_USUARIO"},
                          {"AJUS_ANULADO", "=N"}, {"AJUS_TRANSMIT", "=N"}, {"NUMOK", "=N"}});
    // These three do not come from the original row: the document type, the prefix given by the
    // destination and the concept built above.
    m.cabecera.insert(m.cabecera.end(), {{L("TIDO_COD"), 14}, {L("PREF_PRE"), d.prefijo}, {L("AJUS_CONC"), concepto}});
    m.lineas = valores_lineas({{"AJUS_ITEM", "AJUS_ITEM"}, {"ARTI_COD", "ARTI_COD"}, {"BODE_COD", "BODE_COD"},
                               {"AJUS_EXANT", "AJUS_EXANT"}, {"AJUS_EXNUE", "AJUS_EXNUE"}, {"AJUS_UNIDAD", "AJUS_UNIDAD"},
                               {"AJUS_LOTE", "AJUS_LOTE"}, {"AJUS_FACTOR", "AJUS_FACTOR"}, {"AJDE_DESC", "AJDE_DESC"},
                               {"AJDE_OBS", "AJDE_OBS"}, {"AJUS_CODBAR", "AJUS_CODBAR"}, {"AJDE_ANULADO", "=N"},
                               {"AJDE_TRANSMIT", "=N"}});
    // An existing copy is found by its concept, silently.
    m.existente = L("SELECT AJUS_ID FROM AJUSTES WHERE AJUS_CONC = ?");
    m.valores_existente = {concepto};
    m.avisa_existente = false;
    copia_existencias::copie(d, m);
}
