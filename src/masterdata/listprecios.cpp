/*
 * Runs the price-list window: an editable grid of the lists, with panels for copying a list and
 * for changing the prices of one list in a range of articles. The constructor builds everything,
 * with the panels hidden, and opens the datasets last. Buttons and keys lead to short methods that
 * check the input and call listas_precios, which does the database work and the replication. Which
 * panel is shown decides what F2 does, so the methods that show or hide panels also steer that
 * key. The code of the grid's current row goes along as the journal key of most operations.
 */
#include "masterdata/listprecios.h"
#include "platform/core/literal.h"

#include "masterdata/fdmart.h"
#include "masterdata/rango_precios.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTime>

VELMORA_REGISTRE_VENTANA(Tflistprecios)

namespace {

// The change panel's figures: box, its name, caption without its colon, decimals typed at
// most.
struct Cifra {
    QLineEdit* Tflistprecios::*caja;
    const char* nombre;
    const char* titulo;
    int decimales;
};
// The order is fixed by lea_cambio, which stores the figures by position into margin, utility,
// commission, commission amount and minimum quantity.
const Cifra kCifras[] = {{&Tflistprecios::EMargen, "EMargen", "Margen", 4},
                         {&Tflistprecios::EUtil, "EUtil", "Utilidad", 4},
                         {&Tflistprecios::EComi, "EComi", "Comisión%", 4},
                         {&Tflistprecios::EComimonto, "EComimonto", "Comisión monto", 2},
                         {&Tflistprecios::ECantmin, "ECantmin", "Cant.Min", 4}};

// Hands the new form layout back through `filas`. The constructor uses one variable for both
// panels, so the rows of the first must be added before the second is created.
QGroupBox* panel(QWidget* ventana, const char* nombre, const QString& titulo, QFormLayout*& filas) {
    auto* p = new QGroupBox(titulo, ventana);
    p->setObjectName(QString::fromLatin1(nombre));
    filas = new QFormLayout(p);
    p->hide();
    return p;
}

} // namespace

Tflistprecios::Tflistprecios(QWidget* parent) : TMarcoMaestro(parent, "Flistprecios", "Listas de precios") {
    maestro = CListprec = datos("CListprec", fdmArt->TListprecios->commandText());
    // A second reading of the same table for the combo boxes and lookups. It can be read again at
    // any time without touching unsaved rows in the grid, and it shows stored values only.
    CListas = datos("CListas", "SELECT LIPR_COD, LIPR_NOM, LIPR_COMI, LIPR_COMIMONTO, LIPR_MARGEN, LIPR_UTIL, LIPR_AUTO "
                               "FROM LISTA_PRECIOS ORDER BY LIPR_COD");
    CAgencia = datos("CAgencia", fdm->CAgencia->commandText());
    CDias = datos("CDias", listas_precios::dias_semana());

    // A new list: all year from this month on, all day, every weekday and branch, VAT
    // included, not automatic.
    CListprec->onNewRecord = [](ds::ClientDataset& d) {
        // Created on 17 May, a list is valid from 1 May to 31 December of that year. Code and name
        // are not preset, and beforePost asks for both.
        const QDate hoy = QDate::currentDate();
        d.field("LIPR_MODIF") = "S";
        d.field("LIPR_AUTO") = "N";
        for (const char* c : {"LIPR_COMI", "LIPR_COMIMONTO", "LIPR_DIASMAX", "LIPR_MARGEN", "LIPR_UTIL", "LIPR_DIASEM",
                              "SUCU_ID"})
            d.field(c) = 0;
        d.field("LIPR_FECINI") = QDate(hoy.year(), hoy.month(), 1);
        d.field("LIPR_FECFIN") = QDate(hoy.year(), 12, 31);
        d.field("LIPR_HORAINI") = QTime(0, 0, 0);
        d.field("LIPR_HORAFIN") = QTime(23, 59, 59);
    };
    // Both refusals throw Abort to stop the post, but they treat the row differently: without a
    // code it is cancelled and its typing is lost, without a name a box explains and the row can
    // be completed.
    CListprec->beforePost = [this](ds::ClientDataset& d) {
        if (d.field("LIPR_COD").asString().trimmed().isEmpty()) {
            d.cancel();
            throw ds::Abort();
        }
        if (d.field("LIPR_NOM").asString().trimmed().isEmpty()) {
            kit::dialogs::information(kSinNombre, this);
            throw ds::Abort();   // the row stays in edit
        }
    };

    DBGridEh1 = rejilla(CListprec, "DBGridEh1", "Listasprecios");
    DBGridEh1->addColumn("LIPR_COD", "Cod", 35);
    DBGridEh1->addColumn("LIPR_NOM", "Nombre", 150);
    DBGridEh1->addColumn("LIPR_COMI", "%Comi", 45).setDisplayFormat("#,##0.00");
    DBGridEh1->addColumn("LIPR_COMIMONTO", "Monto comi.", 60).setDisplayFormat("#,##0.00");
    DBGridEh1->addColumn("LIPR_DIASMAX", "Máx.días", 45);
    DBGridEh1->addColumn("LIPR_DSCTO", "Dscto.", 45);
    DBGridEh1->addColumn("LIPR_FECINI", "F.Inicio", 70);
    DBGridEh1->addColumn("LIPR_FECFIN", "F.Final", 70);
    // The field keeps the number and the cell shows the name, so 2 appears as "Lunes".
    DBGridEh1->addColumn("LIPR_DIASEM", "Día", 70).setLookupList(CDias, "DIA", "NOMBRE").setLookupShowsName();
    DBGridEh1->addColumn("LIPR_HORAINI", "Hora ini.", 55);
    DBGridEh1->addColumn("LIPR_HORAFIN", "Hora Fin", 55);
    DBGridEh1->addColumn("LIPR_AUTO", "Auto", 35).setCheckBox();
    DBGridEh1->addColumn("LIPR_MARGEN", "%Rentab", 50).setDisplayFormat("#,##0.00");
    DBGridEh1->addColumn("LIPR_UTIL", "%Util", 50).setDisplayFormat("#,##0.00");
    // "Iva Inc." changes by a double click only.
    DBGridEh1->addColumn("LIPR_MODIF", "Iva Inc.", 45).setCheckBox().setReadOnly();
    DBGridEh1->addColumn("SUCU_ID", "Agencia", 90).setLookupList(CAgencia, "SUCU_ID", "SUCU_NOMBRE").setLookupShowsName();
    DBGridEh1->addColumn("LIPR_PREDET", "Pred.", 35).setCheckBox();
    DBGridEh1->printOptions().pageHeader = "%[Today]";
    DBNavigator1 = navegador(CListprec, "DBNavigator1", kit::NavMoves | kit::NavInsert);
    // Returns true only when the flag was changed; a double click on another column or on an empty
    // grid gives false.
    doble_clic(DBGridEh1, [this](int columna) {
        if (DBGridEh1->column(columna).fieldName() != QLatin1String("LIPR_MODIF") || CListprec->isEmpty())
            return false;
        // A field can be set only while its row is being edited. The row stays in edit afterwards,
        // so the new flag is still unsaved.
        if (!CListprec->isEditing()) CListprec->edit();
        ds::Field& iva = CListprec->field("LIPR_MODIF");
        // Any value other than "S" turns into "S", an empty one included.
        iva = iva.asString() == QLatin1String("S") ? "N" : "S";
        return true;
    });

    // ---- "Crear nueva lista con base en otra"
    QFormLayout* filas = nullptr;
    PCopia = panel(this, "PCopia", L("Crear nueva lista con base en otra"), filas);
    CBListabase = new QComboBox(PCopia);
    CBListabase->setObjectName("CBListabase");
    ENuevalista = new QLineEdit(PCopia);
    ENuevalista->setObjectName("ENuevalista");
    BCopiar = new QPushButton(L("F2:Copia lista"), PCopia);
    BCopiar->setObjectName("BCopiar");
    filas->addRow(L("Código lista base:"), CBListabase);
    filas->addRow(L("Código nueva lista:"), ENuevalista);
    filas->addRow(BCopiar);
    cuerpo()->addWidget(PCopia);

    // ---- "Modificar en todos los artículos" and its range
    PModificar = panel(this, "PModificar", L("Modificar en todos los artículos"), filas);
    CBLista = new QComboBox(PModificar);
    CBLista->setObjectName("CBLista");
    CBAuto = new QComboBox(PModificar);
    CBAuto->setObjectName("CBAuto");
    CBAuto->addItems({L("S"), L("N")});
    filas->addRow(L("Lista:"), CBLista);
    filas->addRow(L("Automático:"), CBAuto);
    for (const Cifra& c : kCifras) {
        // A reference to the window's own member, so the box created next is stored there and the
        // other methods can reach it by name or through kCifras.
        QLineEdit*& caja = this->*c.caja;
        caja = new QLineEdit(PModificar);
        caja->setObjectName(QString::fromLatin1(c.nombre));
        filas->addRow(QString::fromUtf8(c.titulo) + u':', caja);
    }
    BContinuar = new QPushButton(L("F2: Continuar"), PModificar);
    BContinuar->setObjectName("BContinuar");
    filas->addRow(BContinuar);
    Rango = new RangoPrecios(this, L("Marcas:"), L("Submarcas:"));
    Rango->hide();
    BGrabarRango = new QPushButton(L("F2: Grabar"), Rango);
    BGrabarRango->setObjectName("BGrabarRango");
    // The button goes into the range panel's own grid, so RangoPrecios must keep a QGridLayout and
    // leave row 7, column 2 free.
    static_cast<QGridLayout*>(Rango->layout())->addWidget(BGrabarRango, 7, 2);
    auto* lado = new QHBoxLayout;
    lado->addWidget(PModificar);
    lado->addWidget(Rango);
    cuerpo()->addLayout(lado);

    Panel1 = replicacion::panel_progreso(this);
    cuerpo()->addWidget(Panel1);

    // Text still being typed is committed before the action runs; when that fails the action is
    // not started.
    for (auto [b, accion] : {std::pair{BCopiar, &Tflistprecios::copiar}, std::pair{BContinuar, &Tflistprecios::continuar},
                             std::pair{BGrabarRango, &Tflistprecios::cambiar}})
        connect(b, &QPushButton::clicked, this, [this, accion] {
            if (kit::commitTyping(this)) acciones([this, accion] { (this->*accion)(); });
        });
    // `activated` is sent only for a choice made by the user. Filling the box or setting its index
    // to -1 in relea_listas therefore does not overwrite the figures.
    connect(CBLista, &QComboBox::activated, this, [this] { acciones([this] { lista_elegida(); }); });

    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); });
    // F2 is bound apart from the "F2: Grabar" button because its action depends on the open panel,
    // while the button always saves.
    bindKey(Qt::Key_F2, [this] { acciones([this] { teclaF2(); }); });
    BBorrar = boton("F3:Borrar", "BBorrar", [this] { borrar_lista(); }, Qt::Key_F3);
    BNueva = boton("F5:Nueva lista", "BNueva", [this] { nueva_lista(); }, Qt::Key_F5);
    BModificar = boton("F7:Modificar", "BModificar", [this] { modificar(); }, Qt::Key_F7);
    BFormula = boton("F8: Fórmula", "BFormula", [this] { formula(); }, Qt::Key_F8);
    BRecalcular = boton("F9:Recalcular", "BRecalcular", [this] { recalcular(); }, Qt::Key_F9);
    BRevisar = boton("F6:Revisar", "BRevisar", [this] { revisar(); });
    BDescuentos = boton("F4:Descuentos", "BDescuentos", [this] { descuentos(); });
    separe();
    BCancelar = boton("ESC:Cancelar", "BCancelar", [this] { closeWindow(); });

    // Sends every row of the grid's dataset, not just the changed ones, and closes the window last
    // because the rows are read from it.
    despues_de_grabar = [this] {
        if (replicacion::replica_articulos())
            listas_precios::replique_listas(*CListprec, lista_actual(), Panel1);
        closeWindow();
    };
    // Abort stops the opening when the right is missing, so the range panel is filled only for a
    // user who may work here.
    abra({759, 258}, {CAgencia, CListprec, CListas, CDias, Rango->TFamilia, Rango->TMarcas}, [this] {
        if (!listas_precios::con_derecho(this))
            throw ds::Abort();
        Rango->llene();
    });
}

// An empty text means that the grid has no row. Callers that need a list must test for it, as
// borrar_lista does.
QString Tflistprecios::lista_actual() const {
    return CListprec->isEmpty() ? QString() : CListprec->field("LIPR_COD").asString();
}

// The range panel is tested before the change panel because both are open after continuar, and F2
// must then write the change instead of asking for the range again. isHidden tells whether a panel
// itself was hidden, whatever the state of its parent.
void Tflistprecios::teclaF2() {
    if (!PCopia->isHidden())
        copiar();
    else if (!Rango->isHidden())
        cambiar();
    else if (!PModificar->isHidden())
        continuar();
    else
        grabar();
}

// Leaves both boxes without a choice, so the user has to pick a list each time. Their data is then
// empty, which copiar and lea_cambio check.
void Tflistprecios::relea_listas() {
    CListas->close();
    CListas->open();
    for (QComboBox* c : {CBListabase, CBLista}) {
        kit::fillList(c, *CListas, "LIPR_COD", "LIPR_NOM");
        c->setCurrentIndex(-1);
    }
    // The grid is read again when it holds nothing unsaved.
    if (!CListprec->isEditing() && !CListprec->hasChanges())
        CListprec->refresh();
}

// ---------------------------------------------------------------- recalculation

void Tflistprecios::recalcular() {
    // Not limited to the current list, whose code only labels the journal entry.
    listas_precios::recalcule(QDate::currentDate(), lista_actual(), Panel1);
}

// ---------------------------------------------------------------- copy

void Tflistprecios::nueva_lista() {
    // The lists are read again first, so the base list can be chosen from what is stored now.
    relea_listas();
    ENuevalista->clear();
    PModificar->hide();
    Rango->hide();
    PCopia->show();
    CBListabase->setFocus();
}

void Tflistprecios::copiar() {
    const QString origen = CBListabase->currentData().toString();
    bool entero = false;
    // The text must be a whole number that fits an int: "12" passes, while "", "12a", "0" and "-3"
    // are refused by the test below.
    const int destino = ENuevalista->text().trimmed().toInt(&entero);
    if (origen.isEmpty() || !entero || destino <= 0) {
        kit::dialogs::information(kSinCopia, this);
        return;
    }
    // When the copy throws, the lines after it are skipped, so the panel stays open with its
    // input.
    listas_precios::copie(origen.toInt(), destino, lista_actual(), Panel1);
    PCopia->hide();
    relea_listas();
}

// ---------------------------------------------------------------- deletion

void Tflistprecios::borrar_lista() {
    // An empty grid ends this without a question.
    const QString codigo = lista_actual();
    if (codigo.isEmpty())
        return;
    if (!kit::dialogs::askDestructive(L("Esta seguro de eliminar la lista ") + CListprec->field("LIPR_NOM").asString()
                                          + L("?. Esto eliminará los precios de todos los artículos en esa lista."),
                                      this))
        return;
    // What is pending is stored first (a refusal was told and ends it here); then the list
    // goes with its prices.
    if (CListprec->isEditing())
        CListprec->post();
    // Zero is the number of errors tolerated. The list must be stored before it is deleted,
    // otherwise pending rows would be lost when the window closes.
    if (CListprec->applyUpdates(0) > 0)
        return;
    // Closes without going through despues_de_grabar, since borre does its own replication.
    listas_precios::borre(CListprec->field("LIPR_COD").asInt(), Panel1);
    closeWindow();
}

// ---------------------------------------------------------------- change in all articles

void Tflistprecios::modificar() {
    // Puts the panel back to its starting values on each call, so nothing is left over from an
    // earlier change.
    relea_listas();
    CBAuto->setCurrentText(L("S"));
    for (QLineEdit* e : {EMargen, EUtil, EComimonto})
        e->clear();
    EComi->setText(L("0"));
    ECantmin->setText(L("0.1"));
    // The copy panel has to be hidden, because teclaF2 looks at it first and F2 would copy. Hiding
    // the range makes the first F2 go to continuar.
    PCopia->hide();
    Rango->hide();
    PModificar->show();
    CBLista->setFocus();
}

// Proposes the chosen list's own figures, which the user can still change. The minimum quantity is
// not among the list's fields, so its box keeps what it holds.
void Tflistprecios::lista_elegida() {
    const QString lista = CBLista->currentData().toString();
    if (lista.isEmpty())
        return;
    auto valor = [&](const char* campo) {
        // Looks the row up by code in CListas, so the figures are those last read from the table
        // and not unsaved edits in the grid.
        return CListas->lookup("LIPR_COD", {lista.toInt()}, QString::fromLatin1(campo)).toString();
    };
    EMargen->setText(valor("LIPR_MARGEN"));
    EUtil->setText(valor("LIPR_UTIL"));
    EComi->setText(valor("LIPR_COMI"));
    EComimonto->setText(valor("LIPR_COMIMONTO"));
    // A list without a flag leaves the box as it was.
    if (const QString automatico = valor("LIPR_AUTO"); !automatico.isEmpty())
        CBAuto->setCurrentText(automatico);
}

// Gives either a complete change or nothing. The first missing list or unreadable figure is
// reported in a box, so callers return without a message of their own.
std::optional<listas_precios::Cambio> Tflistprecios::lea_cambio() {
    listas_precios::Cambio c;
    const QString lista = CBLista->currentData().toString();
    if (lista.isEmpty()) {
        kit::dialogs::information(kSinLista, this);
        return std::nullopt;
    }
    c.lista = lista.toInt();
    c.automatico = CBAuto->currentText();
    // Same order as kCifras: box i is stored in destination i. A new figure has to be added at the
    // same position in both.
    Decimal* destinos[] = {&c.margen, &c.utilidad, &c.comision, &c.comision_monto, &c.cantidad_minima};
    for (size_t i = 0; i < std::size(kCifras); ++i) {
        const std::optional<Decimal> v = Decimal::parseTyped((this->*kCifras[i].caja)->text().trimmed(), kCifras[i].decimales);
        if (!v) {
            kit::dialogs::information(L("Debe indicar un valor numérico en ") + QString::fromUtf8(kCifras[i].titulo) + u'.',
                                      this);
            return std::nullopt;
        }
        *destinos[i] = *v;
    }
    return c;
}

// Reads the figures only to check them before the range is asked for. The result is dropped
// because the boxes stay editable and cambiar reads them again.
void Tflistprecios::continuar() {
    if (!lea_cambio())
        return;
    Rango->show();
    Rango->ArtIni->setFocus();
}

void Tflistprecios::cambiar() {
    const std::optional<listas_precios::Cambio> c = lea_cambio();
    if (!c)
        return;
    // The list that changes is the one chosen in the panel; the grid's current row gives only the
    // journal key, and the two may differ. The panels are hidden after the write, so an error
    // leaves them open for another try.
    listas_precios::cambie_en_todos(*c, Rango->valores(true), lista_actual(), Panel1);
    Rango->hide();
    PModificar->hide();
}

// ---------------------------------------------------------------- other windows

void Tflistprecios::formula() {
    ventanas::abra(L("Tfcalcprecios"));
}

void Tflistprecios::revisar() {
    // The other window gets no arguments, so the list is left in the shared data module, and this
    // must happen before it is opened. With an empty grid the value is empty.
    fdmArt->lista_precios = lista_actual();
    ventanas::abra(L("Tfbuscrevision"));
}

void Tflistprecios::descuentos() {
    ventanas::abra(L("Tfdesctosart"));
}
