/*
 * Lists a supplier's commitments, with a report over a range of suppliers and dates, and edits one
 * commitment in a second window. The windows talk through fields of the shared modules:
 * fdmcxp->id_compromiso carries the commitment to open, with "0" for a new one, and
 * fdmter->nit_elegido carries a supplier. Each receiver takes the value and resets it, so it
 * serves only once. The list changes rows with direct SQL and reads itself again afterwards, also
 * on activation, to show what the other window saved.
 */
#include "masterdata/compromisos.h"

#include "accounting/fdmcxp.h"
#include "masterdata/fdmter.h"
#include "masterdata/listados.h"
#include "masterdata/terceros_comun.h"
#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

VELMORA_REGISTRE_VENTANA(Tfbusccomproprv)
VELMORA_REGISTRE_VENTANA(Tfcompromisoprov)

namespace {
// An invalid date gives an empty text.
QString fecha_texto(const QDate& d) {
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}
} // namespace

// ---------------------------------------------------------------- list

Tfbusccomproprv::Tfbusccomproprv(QWidget* parent)
    : TMarcoBusqueda(parent, L("Fbusccomproprv"), L("Busqueda de compromisos proveedor")), nit(kit::take(fdmter->nit_elegido)) {
    auto* opciones = new QHBoxLayout;
    CBFiltros = new QCheckBox(L("Habilitar filtros"));
    CBFiltros->setObjectName(L("CBFiltros"));
    CBCumplidos = new QCheckBox(L("Incluir compromisos cumplidos"));
    CBCumplidos->setObjectName(L("CBCumplidos"));
    opciones->addWidget(CBFiltros);
    opciones->addWidget(CBCumplidos);
    opciones->addStretch();
    cuerpo()->addLayout(opciones);

    resultados(L("SELECT * FROM BUSQUEDA_COMPROMISOS_PRV(:NIT, :TODOS)"), L("Compromprv"));
    // The parameters are set just before each search, so the state of the check box at that moment
    // decides whether fulfilled commitments are included. The supplier stays the one the window
    // was created with.
    antes_de_buscar = [this] {
        resultado->setParam(L("NIT"), nit);
        resultado->setParam(L("TODOS"), CBCumplidos->isChecked() ? L("S") : L("N"));
    };
    DBGridEh1->addColumn(L("FECHA"), L("Fecha"), 75);
    DBGridEh1->addColumn(L("ASUNTO"), L("Asunto"), 330);
    DBGridEh1->addColumn(L("ENCARGADO"), L("Encargado"), 120);
    DBGridEh1->addColumn(L("CUMPLIDO"), L("OK"), 30);
    DBGridEh1->addColumn(L("RECORDAR"), L("Recordar"), 75);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setToolTip(L("Haga Click sobre el nombre la columna para ordenar la consulta."));
    // Tfcompromisoprov reads its commitment from fdmcxp->id_compromiso on creation, which is why
    // the address of that field is given here.
    modo_consulta(L("Tfcompromisoprov"), &fdmcxp->id_compromiso, L("ID"));
    connect(CBFiltros, &QCheckBox::toggled, DBGridEh1, &kit::Grid::setFilterRowVisible);
    // The signal clicked comes only from the user, so setting the box from code would not start a
    // search.
    connect(CBCumplidos, &QCheckBox::clicked, this, [this] { busque(); });
    // Both hooks are needed: afterOpen sets the button for the first row and afterScroll for each
    // later move. They use BCumplido, created further down, so the search must not be opened
    // before abra at the end.
    resultado->afterScroll = [this](ds::ClientDataset&) { muestre_cumplido(); };
    resultado->afterOpen = [this](ds::ClientDataset&) { muestre_cumplido(); };
    DBNavigator1 = navegador(resultado, L("DBNavigator1"), kit::NavMoves);

    // The report panel, hidden until "F9:&Reporte".
    PReporte = new QGroupBox(L("Reporte"));
    PReporte->setObjectName(L("PReporte"));
    auto* panel = new QFormLayout(PReporte);
    auto* nits = new QHBoxLayout;
    ENitDesde = new QLineEdit;
    ENitDesde->setObjectName(L("ENitDesde"));
    ENitHasta = new QLineEdit;
    ENitHasta->setObjectName(L("ENitHasta"));
    nits->addWidget(ENitDesde);
    nits->addWidget(ENitHasta);
    panel->addRow(L("Proveedores"), nits);
    auto* fechas = new QHBoxLayout;
    DTDesde = new kit::DateBox;
    DTDesde->setObjectName(L("DTDesde"));
    DTHasta = new kit::DateBox;
    DTHasta->setObjectName(L("DTHasta"));
    fechas->addWidget(new QLabel(L("Desde:")));
    fechas->addWidget(DTDesde);
    fechas->addWidget(new QLabel(L("Hasta:")));
    fechas->addWidget(DTHasta);
    panel->addRow(L("Fechas:"), fechas);
    CBCumplidosRep = new QCheckBox(L("Incluir compromisos cumplidos"));
    CBCumplidosRep->setObjectName(L("CBCumplidosRep"));
    panel->addRow(CBCumplidosRep);
    auto* botones = new QHBoxLayout;
    BImprimir = new QPushButton(L("Imprimir"));
    BImprimir->setObjectName(L("BImprimir"));
    BCancelarRep = new QPushButton(L("Cancelar"));
    BCancelarRep->setObjectName(L("BCancelarRep"));
    connect(BImprimir, &QPushButton::clicked, this, [this] { imprima(); });
    connect(BCancelarRep, &QPushButton::clicked, PReporte, &QWidget::hide);
    botones->addStretch();
    botones->addWidget(BImprimir);
    botones->addWidget(BCancelarRep);
    panel->addRow(botones);
    PReporte->hide();
    cuerpo()->addWidget(PReporte);
    // Only declared here; imprima sets the five parameters and opens it.
    CReporte = datos(L("CReporte"), L("SELECT * FROM REP_COMPROMISOS_PRV(:NIT1, :NIT2, :FECHA1, :FECHA2, :CUMPLIDOS)"));

    BEliminar = boton(L("F3:&Eliminar"), L("BEliminar"), [this] { elimine(); }, Qt::Key_F3);
    BConsultar = boton(L("F4:&Consultar"), L("BConsultar"), [this] { consulte_compromiso(); }, Qt::Key_F4);
    BNuevo = boton(L("F5:&Nuevo"), L("BNuevo"), [this] { nuevo(); }, Qt::Key_F5);
    BCumplido = boton(L("F7:&Cumplido"), L("BCumplido"), [this] { cumplido(); });
    bindKey(Qt::Key_F7, [this] { cumplido(); });   // on any current row, the button's state aside
    BReporte = boton(L("F9:&Reporte"), L("BReporte"), [this] { muestre_reporte(); });
    separe();
    BSalir = boton(L("Esc: Salir"), L("BSalir"), [this] { closeWindow(); });

    connect(this, &kit::Window::activated, this, [this] {
        // The first activation can come before the window is built or the search is open, when
        // there are no rows to read again.
        if (!construida() || !resultado->isActive()) return;
        relea(L("ID"));
        DBGridEh1->setFocus();
        DBGridEh1->setCurrentColumn(1);
    });

    // No dataset is listed for opening because busque opens the results itself, after
    // antes_de_buscar has set their parameters.
    abra({678, 406}, {}, [this] { busque(); });
}

// The button is offered only on a commitment whose CUMPLIDO is N; an empty or closed list disables
// it.
void Tfbusccomproprv::muestre_cumplido() {
    BCumplido->setEnabled(resultado->isActive() && !resultado->isEmpty() &&
                          resultado->field(L("CUMPLIDO")).asString() == L("N"));
}

QString Tfbusccomproprv::asunto_actual() const {
    return resultado->field(L("ASUNTO")).asString();
}

// Deletes directly in the table by the current row's ID, not through the result dataset, so the
// list has to be read again or the deleted row would still show.
void Tfbusccomproprv::elimine() {
    if (!resultado->isActive() || resultado->isEmpty()) return;
    if (!kit::dialogs::askDestructive(L("Esta seguro de eliminar el compromiso ") + asunto_actual() + L("?"), this)) return;
    acciones([this] {
        fdm->CBorrar->execSql(L("delete from compromisos_prov where copr_id = :ID"), {{L("ID"), resultado->field(L("ID")).value()}});
    });
    relea(L("ID"));
}

// F7 also reaches this on a commitment already fulfilled; the update then writes the same S again.
void Tfbusccomproprv::cumplido() {
    if (!resultado->isActive() || resultado->isEmpty()) return;
    if (!kit::dialogs::ask(L("Esta seguro de marcar como cumplido el compromiso ") + asunto_actual() + L("?"), this)) return;
    acciones([this] {
        fdm->CBorrar->execSql(L("update compromisos_prov set copr_cumplido = 'S' where copr_id = :ID"),
                              {{L("ID"), resultado->field(L("ID")).value()}});
    });
    relea(L("ID"));
}

void Tfbusccomproprv::consulte_compromiso() {
    if (resultado->isActive() && !resultado->isEmpty()) consulte();
}

// The "0" tells the new window to append a row. The supplier is left in nit_elegido, which that
// window takes on activation and writes into its own field.
void Tfbusccomproprv::nuevo() {
    fdmcxp->id_compromiso = L("0");
    fdmter->nit_elegido = nit;
    ventanas::abra(L("Tfcompromisoprov"));
}

// Proposes this window's supplier and the whole current month: on the 14th of a 30-day month the
// dates run from the 1st to the 30th. The upper supplier is left empty, which titulo_reporte and
// imprima both read as equal to the lower one.
void Tfbusccomproprv::muestre_reporte() {
    const QDate hoy = QDate::currentDate();
    ENitDesde->setText(nit);
    ENitHasta->clear();
    DTDesde->setDate(QDate(hoy.year(), hoy.month(), 1));
    DTHasta->setDate(QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
    PReporte->show();
    ENitDesde->setFocus();
}

QString Tfbusccomproprv::titulo_reporte() const {
    const QString desde = ENitDesde->text().trimmed();
    const QString hasta = ENitHasta->text().trimmed().isEmpty() ? desde : ENitHasta->text().trimmed();
    return L("Compromisos de proveedores:") + desde + L("...") + hasta + L(" Fechas:") + fecha_texto(DTDesde->date()) + L("...") +
           fecha_texto(DTHasta->date());
}

void Tfbusccomproprv::imprima() {
    // Kept outside the action so that the window is closed only after the action has ended. It
    // stays false when there are no rows, which hides the panel and leaves the list open.
    bool impreso = false;
    acciones([&] {
        const QString desde = ENitDesde->text().trimmed();
        if (ENitHasta->text().trimmed().isEmpty()) ENitHasta->setText(desde);
        // Closed first so that open runs the query with the new parameters, even after an earlier
        // report.
        CReporte->close();
        CReporte->setParam(L("NIT1"), desde);
        CReporte->setParam(L("NIT2"), ENitHasta->text().trimmed());
        CReporte->setParam(L("FECHA1"), DTDesde->date());
        CReporte->setParam(L("FECHA2"), DTHasta->date());
        CReporte->setParam(L("CUMPLIDOS"), CBCumplidosRep->isChecked() ? L("S") : L("N"));
        CReporte->open();
        if (CReporte->isEmpty()) {
            kit::dialogs::information(kSinDatos, this);
            PReporte->hide();
            return;
        }
        // Brings in every row before the listing is built over the dataset.
        CReporte->fetchAll();
        page::Listing l(CReporte);
        listados::encabece(l, L("Compromisos"), titulo_reporte());
        l.landscape = true;
        l.addColumn(L("NIT"), L("Nit"), 0.9).code = true;
        l.addColumn(L("NOMBRE"), L("Nombre"), 2.0);
        l.addColumn(L("FECHA"), L("Fecha"), 0.8);
        l.addColumn(L("ASUNTO"), L("Asunto"), 3.4);
        l.addColumn(L("ENCARGADO"), L("Encargado"), 1.4);
        l.addColumn(L("CUMPLIDO"), L("OK"), 0.3);
        l.addColumn(L("RECORDAR"), L("Recordar"), 0.8);
        l.totals = false;
        impreso = listados::preliminar(l, this, true);
    });
    if (impreso) closeWindow();
}

// ---------------------------------------------------------------- one commitment

Tfcompromisoprov::Tfcompromisoprov(QWidget* parent)
    : TMarcoMaestro(parent, L("Fcompromisoprov"), L("Nuevo Compromiso")), id(fdmcxp->id_compromiso) {
    // The id has been copied to the const member, and the shared one goes back to "0" so that a
    // later window does not open this commitment by accident.
    fdmcxp->id_compromiso = L("0");
    maestro = CComproprov = datos(L("CComproprov"), L("SELECT * FROM COMPROMISOS_PROV WHERE COPR_ID = :ID"));
    CComproprov->setParam(L("ID"), id.toInt());
    kit::Form* f = formulario(CComproprov);
    EFecha = f->date(L("COPR_FECHA"), L("Fecha:"), L("EFecha"));
    auto* proveedor = new QHBoxLayout;
    ENit = f->text(L("COPR_NIT"), {}, L("ENit"));
    LNombre = new QLabel;
    LNombre->setObjectName(L("LNombre"));
    BProveedor = new QPushButton(L("..."));
    BProveedor->setObjectName(L("BProveedor"));
    // The button never takes the focus, so clicking it leaves the cursor in the field being edited
    // and Tab skips it.
    BProveedor->setFocusPolicy(Qt::NoFocus);
    connect(BProveedor, &QPushButton::clicked, this, [this] { acciones([this] { busque_proveedor(); }); });
    proveedor->addWidget(ENit);
    proveedor->addWidget(BProveedor);
    proveedor->addWidget(LNombre, 1);
    f->layout()->addRow(L("Proveedor:"), proveedor);
    MAsunto = f->memo(L("COPR_ASUNTO"), L("Asunto:"), L("MAsunto"));
    EEncargado = f->text(L("COPR_ENCARGADO"), L("Encargado:"), L("EEncargado"));
    ERecordar = f->date(L("COPR_RECORDAR"), L("Recordar:"), L("ERecordar"));
    cuerpo()->addLayout(f->layout());
    separe();
    BGrabar = boton(L("F2: Grabar"), L("BGrabar"), [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton(L("ESC:Cancelar"), L("BCancelar"), [this] { closeWindow(); });

    // Receives a supplier left in nit_elegido, either by the list's nuevo or by a choice made
    // elsewhere. Before the window is built the value is left untouched for a later activation.
    // Once taken it is cleared, so coming back to the window does not overwrite the supplier
    // again.
    connect(this, &kit::Window::activated, this, [this] {
        if (!construida() || fdmter->nit_elegido.isEmpty()) return;
        const QString elegido = kit::take(fdmter->nit_elegido);
        acciones([&] {
            if (!CComproprov->isEditing()) CComproprov->edit();
            // The assignment fires nit_cambia, which fills in the name.
            CComproprov->field(L("COPR_NIT")) = elegido;
        });
    });

    abra({540, 221}, {CComproprov}, [this] {
        // Attached before either branch below, since new and existing commitments both need the
        // name to follow the supplier.
        CComproprov->field(L("COPR_NIT")).onChange = [this](ds::Field& x) { nit_cambia(x); };
        if (id != L("0")) {
            if (CComproprov->isEmpty()) {
                kit::dialogs::information(kNoEncontrado, this);
                throw ds::Abort();   // the window closes
            }
            // No supplier is assigned when an existing commitment is loaded, so the name is looked
            // up directly instead of through nit_cambia.
            LNombre->setText(fdmter->nombre_proveedor(CComproprov->field(L("COPR_NIT")).asString()));
            CComproprov->field(L("COPR_FECHA")).onChange = [this](ds::Field& x) { fecha_cambia(x); };
            CComproprov->edit();
            BGrabar->setEnabled(false);
            return;
        }
        // The rule must be in place before the date is assigned below, because that assignment is
        // what gives a new commitment its reminder for tomorrow.
        CComproprov->field(L("COPR_FECHA")).onChange = [this](ds::Field& x) { fecha_cambia(x); };
        CComproprov->append();
        CComproprov->field(L("COPR_ID")) = 0;
        CComproprov->field(L("COPR_CUMPLIDO")) = L("N");
        CComproprov->field(L("COPR_FECHA")) = QDate::currentDate();
    });
}

// Keeps the date from lying in the past and sets the reminder to the following day: a date on the
// 31st gives the 1st of the next month. Every accepted change of date replaces the reminder,
// including one typed by hand. Clearing the date leaves the reminder as it is.
void Tfcompromisoprov::fecha_cambia(ds::Field& f) {
    if (f.isNull()) return;
    const QDate hoy = QDate::currentDate();
    if (f.asDate() < hoy) {
        kit::dialogs::warning(kFechaAnterior, this);
        f = hoy;   // its rule sets the reminder
        return;
    }
    CComproprov->field(L("COPR_RECORDAR")) = f.asDate().addDays(1);
}

// A value starting with a question mark is a search and not a supplier: "?abc" empties the field
// and the name, then opens the picker with "abc". Anything else is looked up to show its name, and
// an empty value blanks it.
void Tfcompromisoprov::nit_cambia(ds::Field& f) {
    const QString valor = f.asString();
    if (valor.startsWith(u'?')) {
        // The text was copied to valor beforehand because clearing the field loses it. The field
        // must not keep the question mark, which would otherwise stay as the supplier if nothing
        // is picked.
        f.clear();
        LNombre->clear();
        busque_proveedor(valor.mid(1));
        return;
    }
    LNombre->setText(valor.isEmpty() ? QString() : fdmter->nombre_proveedor(valor));
}

// Opens the supplier search with the given text, empty when called from the button. The mode flag
// is shared through fdm, so it is set on each call and not assumed from earlier use.
void Tfcompromisoprov::busque_proveedor(const QString& texto) {
    fdm->modo_consulta = false;   // a picker
    terceros::entregue(fdmter->busqueda_tercero, texto, L("Tfbuscprove"));
}
