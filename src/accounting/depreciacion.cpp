/*
 * Captures a depreciation run or a write-off and lists, filters and deletes the stored ones. Both
 * capture windows share a base that opens the heading on id 0, appends a record and composes its
 * date just before saving. The run puts a step in between: it fills lines of units from a query
 * and shows them in a panel, whose visibility decides whether F2 asks the database or continues to
 * the save. The list rebuilds its statement from the criteria and the current order, and hands a
 * voucher to the editor through a field of fdmcnt.
 */
#include "accounting/depreciacion.h"

#include "accounting/encabezado_comprobante.h"
#include "accounting/fdmcnt.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

// The class name is also the text that ventanas::abra receives, as BNuevo does with
// "Tfcalculadep", so renaming a class means changing those strings too.
VELMORA_REGISTRE_VENTANA(Tfcalculadep)
VELMORA_REGISTRE_VENTANA(Tfbajaactivo)
VELMORA_REGISTRE_VENTANA(Tfbuscdep)

// ---------------------------------------------------------------- run and write-off

TMarcoDepreciacion::TMarcoDepreciacion(QWidget* parent, const QString& nombre, const QString& titulo,
                                       const QString& tipo, QSize tamano)
    : TMarcoMaestro(parent, nombre, titulo) {
    maestro = CDepreciacion = datos(L("CDepreciacion"), L("SELECT * FROM DEPRECIACION WHERE DEPR_ID = :ID"));
    // The heading opens on id 0, the same id onNewRecord gives a new record; the opening step
    // below then appends the record to be filled in.
    CDepreciacion->setParam(L("ID"), 0);
    CUnidades = datos(L("CUnidades"), L("SELECT * FROM DEPRECIACION_UNIDADES WHERE DEPR_ID = :DEPR_ID ORDER BY DEPU_ITEM"));
    CUnidades->setMaster(CDepreciacion, L("DEPR_ID"));
    // These three fields are held in memory beside the table's own columns. Tfcalculadep::grabe
    // fills them from the query's rows so that the grid can show them, and the user cannot type in
    // them.
    CUnidades->addInMemoryField(L("DESCRIPCION"), ds::FieldType::Text, 60).setReadOnly();
    CUnidades->addInMemoryField(L("FECULT"), ds::FieldType::Text, 8).setReadOnly();
    CUnidades->addInMemoryField(L("UNIREST"), ds::FieldType::Integer).setReadOnly();
    campo_id = L("DEPR_ID");
    procedimiento_id = L("CAMBIE_ID_DEPRECIA");
    // tipo is captured by value: the constructor's reference may be gone when the callback runs.
    // It is "D" for a run and "B" for a write-off.
    CDepreciacion->onNewRecord = [tipo](ds::ClientDataset& d) {
        d.field(L("DEPR_ID")) = 0;
        d.field(L("DEPR_TIPO")) = tipo;
    };

    FDepreciacion = formulario(CDepreciacion);
    encabezado = new EncabezadoComprobante(FDepreciacion, L("DEPR_FECHA"));
    EConcepto = FDepreciacion->text(L("DEPR_CONC"), L("Concepto:"), L("EConcepto"));
    EReferencia = FDepreciacion->text(L("DEPR_REFER"), L("Referencia:"), L("EReferencia"));
    cuerpo()->addLayout(FDepreciacion->layout());

    // grabe is virtual and is called when the key is pressed, with the object complete, so F2 in
    // Tfcalculadep reaches its override and in Tfbajaactivo the base version.
    BGrabar = boton(L("F2: Grabar"), L("BGrabar"), [this] { grabe(); }, Qt::Key_F2);
    separe();
    BCancelar = boton(L("Esc: Cancelar"), L("BCancelar"), [this] { closeWindow(); });
    connect(this, &kit::Window::activated, this, [this] {
        if (construida()) acciones([this] { encabezado->refresque(); });
    });
    // This runs in the base constructor, before the body of Tfcalculadep's. The opening step may
    // use only what the base has built, not PUnidades or its grid.
    abra(tamano, {CDepreciacion}, [this] {
        CDepreciacion->append();
        encabezado->refresque();
    });
}

void TMarcoDepreciacion::guarde() {
    acciones([this] {
        encabezado->ponga_fecha();
        grabar();
    });
}

// It keeps the base grabe, so F2 saves the heading directly, with no units asked for.
Tfbajaactivo::Tfbajaactivo(QWidget* parent)
    : TMarcoDepreciacion(parent, L("Fbajaactivo"), L("Baja de activo"), L("B"), {560, 177}) {}

Tfcalculadep::Tfcalculadep(QWidget* parent)
    : TMarcoDepreciacion(parent, L("Fcalculadep"), L("Cálculo depreciación"), L("D"), {560, 250}) {
    PUnidades = new QWidget(this);
    PUnidades->setObjectName(L("PUnidades"));
    auto* l = new QHBoxLayout(PUnidades);
    l->setContentsMargins(0, 0, 0, 0);
    DBGridEh1 = rejilla(CUnidades, L("DBGridEh1"), {}, false);
    // The grid moves into the panel so that hiding PUnidades hides it together with the button.
    DBGridEh1->setParent(PUnidades);
    DBGridEh1->addColumn(L("DEPU_ITEM"), L("#"), 25).setReadOnly(true);
    DBGridEh1->addColumn(L("ACFJ_COD"), L("Activo"), 80).setReadOnly(true);
    // This column and the next two need no read-only mark in the grid because their fields carry
    // it. That leaves DEPU_UNIDADES as the one column the user fills in.
    DBGridEh1->addColumn(L("DESCRIPCION"), L("Descripción"), 180);
    DBGridEh1->addColumn(L("FECULT"), L("Ult.Dep."), 65);
    DBGridEh1->addColumn(L("UNIREST"), L("Uni.Rest."), 60);
    DBGridEh1->addColumn(L("DEPU_UNIDADES"), L("Unidades"), 60);
    l->addWidget(DBGridEh1, 1);
    BContinuar = new QPushButton(L("Continuar"), PUnidades);
    BContinuar->setObjectName(L("BContinuar"));
    BContinuar->setAutoDefault(false);
    l->addWidget(BContinuar);
    connect(BContinuar, &QPushButton::clicked, this, [this] { continuar(); });
    cuerpo()->addWidget(PUnidades, 1);
    // Hidden is the starting state: grabe and beforePost both read the panel's visibility to know
    // whether the lines have already been asked for.
    PUnidades->hide();
    // A line posted at 0 units stays in edit with the message.
    CUnidades->beforePost = [this](ds::ClientDataset& d) {
        // grabe posts its lines at 0 units while the panel is still hidden. Without this test the
        // first of them would be refused and the panel would not appear.
        if (!PUnidades->isVisible()) return;
        if (d.field(L("DEPU_UNIDADES")).asInt() == 0) {
            kit::dialogs::warning(L("Debe indicar el número de unidades/horas producidas."), this);
            throw ds::Abort();
        }
    };
}

void Tfcalculadep::grabe() {
    // With the units panel showing, F2 continues: the lines are not asked for again.
    if (PUnidades->isVisible()) {
        continuar();
        return;
    }
    // The date is composed first because the query below takes DEPR_FECHA as its parameter, and
    // which assets come back depends on it.
    acciones([this] {
        encabezado->ponga_fecha();
        ds::ClientDataset& b = *fdm->CBorrar;
        b.openSql(L("select activo, fecult, unirest from ultima_depreciacion_unidades(:FECHA)"),
                  {{L("FECHA"), CDepreciacion->field(L("DEPR_FECHA")).asString()}});
        // No asset is depreciated by units at that date, so there is nothing to ask and the
        // heading is saved at once.
        if (b.isEmpty()) {
            b.close();
            grabar();
            return;
        }
        int item = 0;
        for (b.first(); !b.eof(); b.next()) {
            CUnidades->append();
            // The lines hang from the heading by DEPR_ID, so they carry the same 0 as the unsaved
            // heading.
            CUnidades->field(L("DEPR_ID")) = 0;
            CUnidades->field(L("DEPU_ITEM")) = ++item;
            // Columns are read by position: 0 is activo, 1 fecult and 2 unirest. A change in the
            // order of the select has to be followed here.
            CUnidades->field(L("ACFJ_COD")) = b.field(0).value();
            CUnidades->field(L("DEPU_UNIDADES")) = 0;
            CUnidades->field(L("DESCRIPCION")) = fdmcnt->desc_activo(b.field(0).asString());
            CUnidades->field(L("FECULT")) = b.field(1).value();
            CUnidades->field(L("UNIREST")) = b.field(2).value();
            CUnidades->post();
        }
        b.close();
        CUnidades->first();
        // Shown only after every line is posted: from here on beforePost refuses 0 units and F2
        // goes to continuar.
        PUnidades->show();
        DBGridEh1->setFocus();
    });
}

void Tfcalculadep::continuar() {
    acciones([this] {
        // A line still being typed is posted first, so that the loop below reads its units. If it
        // stands at 0, beforePost aborts the post and nothing is saved.
        if (CUnidades->isEditing()) CUnidades->post();
        // Every line, also those never edited, needs its units.
        for (CUnidades->first(); !CUnidades->eof(); CUnidades->next())
            if (CUnidades->field(L("DEPU_UNIDADES")).asInt() <= 0) {
                // The loop stops with the dataset on the first line lacking units, so the focus
                // returns to the very line to complete. With units 10, 0 and 5 that is the second.
                DBGridEh1->setFocus();
                kit::dialogs::warning(L("Debe indicar el número de unidades/horas producidas."), this);
                return;
            }
        // Composed again because the heading stays open while the units are typed, and its date
        // may have been touched since grabe.
        encabezado->ponga_fecha();
        grabar();
    });
}

// ---------------------------------------------------------------- list

Tfbuscdep::Tfbuscdep(QWidget* parent) : TMarcoBusqueda(parent, L("Fbuscdep"), L("Depreciaciones")) {
    EConcepto = qobject_cast<QLineEdit*>(criterio(L("CONCEPTO"), ds::FieldType::Text, 60, L("Concepto:")));
    EFecha = qobject_cast<QLineEdit*>(criterio(L("FECHA"), ds::FieldType::Text, 8, L("Fecha:")));
    BBuscar = new QPushButton(L("Buscar"), this);
    BBuscar->setObjectName(L("BBuscar"));
    BBuscar->setAutoDefault(false);
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    fila->addWidget(BBuscar);
    cuerpo()->addLayout(fila);
    connect(BBuscar, &QPushButton::clicked, this, [this] { busque(); });

    // This statement gives the list its columns; antes_de_buscar replaces it with one that carries
    // the conditions and the order.
    resultados(L("select tico_cod, prco_pref, enco_numero, enco_consec, depr_id, depr_fecha, depr_conc from depreciacion "
                 "order by ") + orden_,
               L("Depreciaciones"));
    DBGridEh1->addColumn(L("TICO_COD"), L("Comp."), 40);
    DBGridEh1->addColumn(L("PRCO_PREF"), L("Pref."), 40);
    DBGridEh1->addColumn(L("ENCO_NUMERO"), L("Número"), 60);
    DBGridEh1->addColumn(L("DEPR_FECHA"), L("Fecha"), 65);
    DBGridEh1->addColumn(L("DEPR_CONC"), L("Concepto"), 380);
    // A title click orders by its column (one of the list's own fields).
    DBGridEh1->setTitleClick(kit::TitleClick::Callback);
    DBGridEh1->onTitleClick = [this](const kit::GridColumn& c, bool) {
        // The column name becomes part of the SQL text, so only these names are let through. A
        // click on "Número" gives "order by enco_numero", ascending, in place of the three
        // descending columns the list starts with.
        static const QStringList kCampos{L("TICO_COD"), L("PRCO_PREF"), L("ENCO_NUMERO"), L("DEPR_FECHA"), L("DEPR_CONC")};
        if (!kCampos.contains(c.fieldName())) return;
        orden_ = c.fieldName().toLower();
        busque();
    };
    antes_de_buscar = [this] {
        QStringList condiciones;
        // The criteria are read only when their dataset is open and has a row, stored or being
        // typed; otherwise the list goes unfiltered.
        const bool fila_ = criterios->isActive() && (!criterios->isEmpty() || criterios->isEditing());
        auto dado = [&](const char* campo) { return fila_ && !criterios->field(L(campo)).asString().isEmpty(); };
        if (dado("CONCEPTO")) condiciones << L("depr_conc like '%' || :CONCEPTO || '%'");
        // The date is a lower limit, not an exact match: runs of that day and later ones are
        // listed.
        if (dado("FECHA")) condiciones << L("depr_fecha >= :FECHA");
        QString sql = L("select tico_cod, prco_pref, enco_numero, enco_consec, depr_id, depr_fecha, depr_conc "
                        "from depreciacion ");
        if (!condiciones.isEmpty()) sql += L("where ") + condiciones.join(L(" and ")) + u' ';
        resultado->setCommandText(sql + L("order by ") + orden_);
    };
    // ENCO_CONSEC of the current row is handed over in fdmcnt->consecutivo_comprobante, the field
    // from which Tfedtmovimien takes its voucher when it is created.
    modo_consulta(L("Tfedtmovimien"), &fdmcnt->consecutivo_comprobante, L("ENCO_CONSEC"));

    separe();
    BNuevo = boton(L("F6: Nuevo"), L("BNuevo"), [] { ventanas::abra(L("Tfcalculadep")); }, Qt::Key_F5);
    BComprobante = boton(L("F4:Comprobante"), L("BComprobante"), [this] {
        // A write-off has no voucher: nothing opens.
        if (!actual(L("ENCO_CONSEC")).isEmpty()) consulte();
    }, Qt::Key_F4);
    BBorrar = boton(L("F3: Borrar"), L("BBorrar"), [this] { borre(); }, Qt::Key_F3);
    BSalir = boton(L("Esc: Salir"), L("BSalir"), [this] { closeWindow(); });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] { EConcepto->setFocus(); });
    connect(this, &kit::Window::activated, this, [this] {
        if (construida()) acciones([this] { relea(L("DEPR_ID")); });
    });
    abra({715, 278}, {criterios}, [this] {
        // A blank criteria row is stored before the first search, so the boxes have a row to write
        // to and the list opens with no condition.
        criterios->append();
        criterios->post();
        busque();
    });
}

bool Tfbuscdep::keyPreview(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    QWidget* foco = QApplication::focusWidget();
    if (enter && foco && (foco == EConcepto || foco == EFecha)) return false;
    return TMarcoBusqueda::keyPreview(e);
}

void Tfbuscdep::borre() {
    // With no current row there is no id, and so nothing to ask about or delete.
    if (actual(L("DEPR_ID")).isEmpty()) return;
    const QString pregunta = L("Desea borrar definitivamente la depreciación ") + actual(L("TICO_COD")) + u' ' +
                             actual(L("PRCO_PREF")) + u' ' + actual(L("ENCO_NUMERO")) + u'?';
    if (!kit::dialogs::askDestructive(pregunta, this)) return;
    acciones([this] {
        fdm->Velmora.exec(L("delete from depreciacion where depr_id = ?"), {actual(L("DEPR_ID")).toInt()});
    });
    acciones([this] { relea(L("DEPR_ID")); });
}
