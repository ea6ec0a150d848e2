/*
 * Six windows about one customer's receivables and sales: the statement, the movements, the
 * balance history, the payments applied to a document, sales per article and annual sales. The
 * windows pass data through shared fields of the data modules (fdm, fdmter, fdmcar, fdmfact,
 * fdmcja, fdmbnc), so a caller writes those fields first and opens the window by class name
 * afterwards. A constructor takes its customer or document from those fields, builds its controls
 * and gives abra a callback that fills the parameters and runs the first query. In the windows
 * with criteria, change handlers are attached after that first search and later edits queue a new
 * one. The table kDocumentos turns a row's document type into the field for its id and the window
 * that shows it.
 */
#include "sales/cartera_cliente.h"

#include "accounting/fdmbnc.h"
#include "accounting/fdmcja.h"
#include "masterdata/fdmter.h"
#include "masterdata/grafico_historico.h"
#include "platform/core/dates.h"
#include "platform/core/literal.h"
#include "platform/ds/dataset.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_export.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "sales/fdmcar.h"
#include "sales/fdmfact.h"
#include "shell/enviocorreo.h"
#include "shell/consolide_filas.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QKeyEvent>
#include <QLineSeries>
#include <QValueAxis>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

// Tfabonoscli and Tfhistcartera are opened further down by these same names as strings, so
// renaming a class also means changing the matching ventanas::abra calls, which the compiler does
// not check.
VELMORA_REGISTRE_VENTANA(Tfcartcliente)
VELMORA_REGISTRE_VENTANA(Tfmovcliente)
VELMORA_REGISTRE_VENTANA(Tfhistcartera)
VELMORA_REGISTRE_VENTANA(Tfabonoscli)
VELMORA_REGISTRE_VENTANA(Tfvtasxarticli)
VELMORA_REGISTRE_VENTANA(Tfvtasanualesc)

namespace cartera_cliente {

// Only the exact text "SI" counts as yes once the surrounding blanks are gone. An empty setting,
// "si" or "S" means no.
bool pregunta_tasa() {
    return fdm->configuracion(L("GENERAL"), L("GENERAL"), L("PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA"))
               .trimmed() == QLatin1String("SI");
}

// The rounding is done on the Decimal, before the conversion to double, because a double cannot
// hold most cent values exactly: 2.675 rounded as a double could give 2.67, while here it gives
// 2.68. Halves go away from zero, so -2.675 gives -2.68. Symbol and separators come from the
// default locale.
QString moneda(const Decimal& d) {
    const QLocale loc;
    return loc.toCurrencyString(d.round(2, Decimal::Rounding::HalfAwayFromZero).toDouble(), loc.currencySymbol(), 2);
}

// Builds the reminder as plain text, with tabs between columns and CR LF line ends. It reads no
// data module, so everything variable comes in through the arguments, with the dates already
// formatted as text.
QString recordatorio(const QString& nombre, const QString& contacto, const QString& corte,
                     const std::vector<FilaRecordatorio>& filas, const QString& texto_final) {
    const QString fin = QStringLiteral("\r\n");
    const QString sep = QStringLiteral("\t\t");
    QString t = L("SEÑORES:") + fin + nombre + fin + L("Atn: ") + contacto + fin + fin +
                L("A continuación relacionamos los documentos pendientes de pago a la fecha:") + corte + fin + fin +
                QStringList{L("DOCUMENTO"), L("NUMERO"), L("FECHA FACTURA"), L("VENCIMIENTO"), L("SALDO PENDIENTE")}.join(sep) +
                fin;
    // The total adds the unrounded balances and is rounded once when printed, so it can differ by
    // a cent from the printed rows: two balances of 10.004 show as 10.00 each and total 20.01.
    Decimal total;
    for (const FilaRecordatorio& f : filas) {
        t += QStringList{f.tipo, f.documento, f.fecha, f.vence, moneda(f.saldo)}.join(sep) + fin;
        total = total + f.saldo;
    }
    // With no rows the total line is left out, while the greeting, the column titles and the
    // closing text remain.
    if (!filas.empty()) t += fin + L("TOTAL CARTERA A LA FECHA:") + moneda(total) + fin;
    t += fin +
         L("Si ya efectuó el pago por favor ignore el presente mensaje, de lo contrario lo invitamos cordialmente a "
           "ponerse al día con sus obligaciones,") +
         fin + fin + texto_final;
    return t;
}

} // namespace cartera_cliente

namespace {

// A box for a computed figure: the user can neither type in it nor reach it with Tab, and the code
// sets its text directly instead of binding it to a criteria field.
QLineEdit* caja(QWidget* dueno, const char* nombre) {
    auto* e = new QLineEdit(dueno);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// The check box drives the grid's filter row directly. Its state also matters to the double click
// handlers of the statement and the movements, which do nothing while the filter row is visible.
QCheckBox* filtros(QWidget* dueno, kit::Form* f, kit::Grid* g) {
    auto* c = new QCheckBox(L("Habilitar filtros"), dueno);
    c->setObjectName(QStringLiteral("CHFiltros"));
    f->layout()->addRow(QString(), c);
    QObject::connect(c, &QCheckBox::toggled, g, &kit::Grid::setFilterRowVisible);
    return c;
}

// The customer's branches after "Todas..." (code "0", every branch), for the branch criterion.
const char* const kSucursales =
    "select cast('0' as varchar(10)) clcu_cod, cast('Todas...' as varchar(60)) clsu_nombre "
    "from rdb$database union all select clcu_cod, clsu_nombre from cliente_sucursales where terc_nit = :NIT";

// The dataset given here comes from kSucursales, which has a :NIT parameter, so the window sets
// NIT before opening it. The combo edits the SUCURSAL criterion and holds the branch code as text.
QComboBox* caja_sucursal(kit::Form* f, ds::ClientDataset* sucursales) {
    QComboBox* c = f->lookup(L("SUCURSAL"), sucursales, L("CLCU_COD"), L("CLSU_NOMBRE"), L("Sucursal:"));
    c->setObjectName(QStringLiteral("CBSucursal"));
    return c;
}

// The currency list of a receivables query, starting on 0; shown only under the setting.
QComboBox* caja_moneda(kit::Form* f, ds::ClientDataset* monedas) {
    // Hiding the combo does not remove the criterion: MONEDA keeps the 0 stored when the window
    // opens, and the query still receives it.
    QComboBox* c = f->lookup(L("MONEDA"), monedas, L("TIMO_COD"), L("TIMO_NOMBRE"), L("Moneda:"));
    const bool visible = cartera_cliente::pregunta_tasa();
    c->setVisible(visible);
    // The label is a separate widget in the form layout, so it must be hidden too or "Moneda:"
    // would stand alone beside an empty space.
    if (QWidget* etiqueta = f->layout()->labelForField(c)) etiqueta->setVisible(visible);
    return c;
}

// The consultation of a receivables row's document: the id into the hand-off field of its
// data module, then its window (none: only the field).
struct Documento {
    // The number that the TIPO and TIPOAB columns carry; por_tipo searches by it.
    int tipo;
    const char* etiqueta;   // the movements' short name
    // A function and not a stored address, because the data module pointers are read when a
    // document is opened. The table itself is built at program start, when those modules may not
    // exist yet.
    QString* (*campo)();
    // Null means that the id is stored and no window opens.
    const char* clase;
    bool abonos;            // F8 on the movements lists its payments
};

// One row for each document type that can be consulted. Both searches return the first match, so a
// number or a short name must not appear twice. Adding a type here makes it open from the
// statement and the movements, apart from the types that their consulte_documento methods exclude
// by number.
const Documento kDocumentos[] = {
    {31, "FACTVENT", [] { return &fdmfact->id_factura; }, "Tfconsfactventa", true},
    {33, "DEVOLCLI", [] { return &fdmfact->id_devolucion; }, "Tfconsdevolucion", true},
    {41, "NOTADBCL", [] { return &fdmcar->id_nota_debito; }, "Tfconsnotadebicar", true},
    {42, "NOTACRCL", [] { return &fdmcar->id_nota_credito; }, "Tfconsnotacredcar", true},
    {43, "APLICACL", [] { return &fdmcar->id_aplicacion; }, "TfconsaplicaCar", false},
    {44, "PAGOCLIE", [] { return &fdmcar->id_pago; }, nullptr, false},
    {45, "ANTICLIE", [] { return &fdmcar->id_anticipo; }, "Tfconsanticipocar", true},
    {61, "RECICAJA", [] { return &fdmcja->id_recibo_caja; }, "Tfconsrecicaja", false},
    {62, "EGRESOS", [] { return &fdmcja->id_egreso; }, "Tfconsegresos", false},
    {77, "DEVOCHEQ", [] { return &fdmbnc->id_devolucion_cheque; }, "Tfconsdevolucioncheque", false},
};

// Returns null for a type outside the table. The statement tests for that; Tfabonoscli::consulte
// does not, and relies on rows 43, 61 and 62 being present, so those rows must stay.
const Documento* por_tipo(int tipo) {
    for (const Documento& d : kDocumentos)
        if (d.tipo == tipo) return &d;
    return nullptr;
}

// The movements bring the short name and not the number. The value is trimmed because a
// fixed-width column pads it with blanks, so "EGRESOS " still matches; upper and lower case must
// agree.
const Documento* por_etiqueta(const QString& etiqueta) {
    for (const Documento& d : kDocumentos)
        if (etiqueta.trimmed() == QLatin1String(d.etiqueta)) return &d;
    return nullptr;
}

// The id goes into the data module before the window opens, so that it is already there while the
// window is being built. For type 44 only the field changes.
void abra_documento(const Documento& d, const QString& id) {
    *d.campo() = id;
    if (d.clase) ventanas::abra(QString::fromLatin1(d.clase));
}

// The constructor of Tfabonoscli takes both fields, so they have to be written before the call
// that opens it. The type travels as text and is converted back there.
void abra_abonos(int tipo, const QString& id) {
    fdm->tipo_documento = QString::number(tipo);
    fdm->id_documento = id;
    ventanas::abra(QStringLiteral("Tfabonoscli"));
}

// Shared by the statement and the movements, and works on the current row of the dataset. It does
// nothing on a closed or empty dataset, on a row whose RECIPROV is not "S", or when the receipt id
// is 0, so the F7 key can call it at any time.
void abra_recibo_provisional(ds::ClientDataset* d) {
    if (!d->isActive() || d->isEmpty()) return;
    if (d->field(QStringLiteral("RECIPROV")).asString() != QLatin1String("S")) return;
    const int id = int(d->field(QStringLiteral("RECPROV_ID")).asInt());
    if (id == 0) return;
    fdmcja->id_recibo_provisional = QString::number(id);
    ventanas::abra(QStringLiteral("Tfconsreciprov"));
}

// A zero timer runs the action once control is back in the event loop, so a search started by a
// field change does not reload data inside that field's own handler. The owner is the timer's
// context: if the window is destroyed first, the action is dropped. Calls are not merged, so two
// changes queue two searches.
void despues(QObject* dueno, const std::function<void()>& accion) { QTimer::singleShot(0, dueno, accion); }

// The e-mail window of the shell, modal; `antes` fills it once it is created.
void envie_correo(QWidget* dueno, const std::function<void(Tfenviocorreo*)>& antes) {
    // A window that reports itself unusable is deleted at once and `antes` is not called, so
    // nothing that `antes` does may be needed for cleanup.
    auto* w = new Tfenviocorreo(dueno);
    if (!w->utilizable()) {
        delete w;
        return;
    }
    if (antes) antes(w);
    w->muestre(dueno);
}

} // namespace

// ---------------------------------------------------------------- statement

Tfcartcliente::Tfcartcliente(QWidget* parent)
    : TMarcoBusqueda(parent, QStringLiteral("Fcartcliente"), L("Cartera por cliente")),
      nit(kit::take(fdmter->nit_elegido)), consulta(fdm->modo_consulta) {
    cabecera(L("Cliente:"), ENit, QStringLiteral("ENit"), ENombre, QStringLiteral("ENombre"), nit);
    // The names of the criteria fields repeat the parameters of the query given to resultados
    // below. A field renamed on one side only would leave its parameter without a value.
    criterios->addField(QStringLiteral("NIT"), ds::FieldType::Text, 20);
    EFecha = criterio(QStringLiteral("FECHA"), ds::FieldType::Date, 0, L("Corte:"));
    criterios->addField(QStringLiteral("SUCURSAL"), ds::FieldType::Text, 10);
    criterios->addField(QStringLiteral("MONEDA"), ds::FieldType::Integer, 0);
    criterios->addField(QStringLiteral("USUARIO"), ds::FieldType::Integer, 0);
    CSucursales = datos(QStringLiteral("CSucursales"), L(kSucursales));
    CBSucursal = caja_sucursal(campos_criterio, CSucursales);
    CMonedas = datos(QStringLiteral("CMonedas"), L("SELECT * FROM TIPOS_MONEDA ORDER BY TIMO_COD"));
    CBMoneda = caja_moneda(campos_criterio, CMonedas);
    CBMoneda->setObjectName(QStringLiteral("CBMoneda"));

    resultados(L("select * from cartera_cliente(:NIT, :FECHA, :SUCURSAL, :MONEDA, 'N', :USUARIO)"),
               QStringLiteral("Carteraxclien"), QStringLiteral("CCartera"));
    // Not part of the search: it is the target into which seleccione_marcados writes the marked
    // rows.
    CConsolide = datos(QStringLiteral("CConsolide"), L("select * from consolide_faltantes where cefa_id = :ID"));
    DBGridEh1->addColumn(L("TIPONOM"), L("Tipo"), 60);
    DBGridEh1->addColumn(L("PREFIJO"), L("Pref."), 40);
    DBGridEh1->addColumn(L("NUMERO"), L("Número"), 60);
    DBGridEh1->addColumn(L("CODSUC"), L("Sucursal"), 50);
    DBGridEh1->addColumn(L("FECDOC"), L("Fecha"), 70);
    DBGridEh1->addColumn(L("VENCE"), L("Vence"), 70);
    DBGridEh1->addColumn(L("COBR"), L("Cobr."), 40);
    DBGridEh1->addColumn(L("DIAS"), L("Días"), 40);
    for (auto [c, t] : {std::pair{"RTFTE", "Ret.fuente"}, {"RTIVA", "Ret.IVA"}, {"RTICA", "Ret.ICA"}})
        DBGridEh1->addColumn(L(c), L(t), 75).setDisplayFormat(L("#,###.00")).setFooter(kit::FooterKind::Sum, L("#,###.00"));
    DBGridEh1->addColumn(L("RCREE"), L("Rt.CREE"), 75).setDisplayFormat(L("#,###.00"));
    DBGridEh1->addColumn(L("DTOF"), L("Dto. Finan."), 75).setDisplayFormat(L("#,###.00")).setFooter(kit::FooterKind::Sum, L("#,###.00"));
    DBGridEh1->addColumn(L("SALDO"), L("Saldo"), 90).setDisplayFormat(L("#,###.00")).setFooter(kit::FooterKind::Sum, L("#,###.00"));
    DBGridEh1->addColumn(L("NOTA"), L("Nota"), 200);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setMultiSelect(true);
    DBGridEh1->setTitleClick(kit::TitleClick::LocalSort);
    // Painting asks about any row, not just the current one, so the value is read by row index and
    // not through actual(). Rows with a provisional receipt appear in red.
    DBGridEh1->onRowStyle = [this](int fila, kit::CellStyle& e) {
        if (resultado->value(fila, resultado->field(QStringLiteral("RECIPROV")).index()).toString() == QLatin1String("S"))
            e.text = Qt::red;
    };
    DBGridEh1->onEnter = [this] { acciones([this] { seleccione(); }); };
    // The order of the cases matters. A filled note cell opens the note even in selection mode;
    // otherwise the row is selected if fdmcar asks for a document, and its document is consulted
    // if not. The column is tested for being negative before the grid is asked for it.
    doble_clic(DBGridEh1, [this](int columna) {
        if (DBGridEh1->filterRowVisible()) return false;
        if (columna >= 0 && DBGridEh1->column(columna).fieldName().compare(L("NOTA"), Qt::CaseInsensitive) == 0 &&
            !actual(QStringLiteral("NOTA")).isEmpty())
            abra_nota();
        else if (fdmcar->seleccionar_documento)
            seleccione();
        else
            consulte_documento();
        return true;
    });
    CHFiltros = filtros(this, campos_criterio, DBGridEh1);
    BHistorico = new QPushButton(L("Histórico"), this);
    BHistorico->setObjectName(QStringLiteral("BHistorico"));
    campos_criterio->layout()->addRow(QString(), BHistorico);
    connect(BHistorico, &QPushButton::clicked, this, [this] { acciones([this] { historico(); }); });
    QAction* correo = DBGridEh1->popupMenu()->addAction(L("Enviar por correo"));
    correo->setObjectName(QStringLiteral("EnviarCorreo"));
    connect(correo, &QAction::triggered, this, [this] { acciones([this] { envie_relacion(); }); });

    // The keys act whatever the buttons' state.
    BConsultar = boton(L("F4: Consultar"), QStringLiteral("BConsultar"), [this] { consulte_documento(); });
    BAbonos = boton(L("F8: Abonos"), QStringLiteral("BAbonos"), [this] { abonos(); });
    BSeleccionar = boton(L("Enter:Seleciona"), QStringLiteral("BSeleccionar"), [this] { seleccione(); });
    BMarcados = boton(L("F5:Selecciona marcados"), QStringLiteral("BMarcados"), [this] { seleccione_marcados(); });
    BReciprov = boton(L("F7:&Recibo prov."), QStringLiteral("BReciprov"), [this] { recibo_provisional(); });
    BNotas = boton(L("F9:Notas"), QStringLiteral("BNotas"), [this] { notas(); });
    BActualizar = boton(L("F2:Actualizar"), QStringLiteral("BActualizar"), [this] { busque(); });
    BCorreo = boton(L("F12:E-mail"), QStringLiteral("BCorreo"), [this] { recordatorio(); });
    separe();
    BSalir = boton(L("Esc: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    const std::pair<Qt::Key, std::function<void()>> teclas[] = {
        {Qt::Key_F4, [this] { consulte_documento(); }}, {Qt::Key_F8, [this] { abonos(); }},
        {Qt::Key_F5, [this] { seleccione_marcados(); }}, {Qt::Key_F7, [this] { recibo_provisional(); }},
        {Qt::Key_F9, [this] { notas(); }},           {Qt::Key_F2, [this] { busque(); }}};
    // Since the keys ignore the disabled buttons, the actions have to cope with an empty result
    // themselves: abonos, notas and recibo_provisional return without a row, and
    // consulte_documento shows a message.
    for (const auto& [tecla, accion] : teclas)
        bindKey(tecla, [this, accion] { acciones(accion); });
    // In consultation mode there is no caller waiting for a document, so the two selection buttons
    // are hidden.
    BSeleccionar->setVisible(!consulta);
    BMarcados->setVisible(!consulta);
    // A new result and a move to another row both need the refresh, because BReciprov depends on
    // the current row while the other buttons depend only on there being rows.
    resultado->afterOpen = [this](ds::ClientDataset&) { botones(); };
    resultado->afterScroll = [this](ds::ClientDataset&) { botones(); };
    // Coming back from another window re-reads the rows, since a document may have changed
    // meanwhile. Type and id together identify a row, as an id only has meaning within its
    // document type. The first test keeps out an activation that arrives before the window is
    // built or the first search has run.
    connect(this, &kit::Window::activated, this, [this] {
        if (!construida() || !resultado->isActive()) return;
        acciones([this] { relea(QStringLiteral("TIPO;ID")); });
        DBGridEh1->setFocus();
    });

    // The sequence matters: the criteria record is created and filled, then the lists are opened,
    // with NIT set before the branch list, and only then is the search run.
    abra({}, {}, [this] {
        ENombre->setText(fdmter->nombre_cliente(nit));
        criterios->createDataSet();
        criterios->append();
        criterios->field(QStringLiteral("NIT")) = nit;
        criterios->field(QStringLiteral("FECHA")) = QDate::currentDate();
        criterios->field(QStringLiteral("SUCURSAL")) = QStringLiteral("0");
        criterios->field(QStringLiteral("MONEDA")) = 0;
        // USUARIO receives the branch held in fdm->sucursal, in spite of the parameter's name.
        criterios->field(QStringLiteral("USUARIO")) = fdm->sucursal;
        criterios->post();
        CSucursales->setParam(QStringLiteral("NIT"), nit);
        CSucursales->open();
        CMonedas->open();
        busque();
        // The handlers are attached after the first search so that filling the criteria above does
        // not queue more searches. Should the assignment of "0" fire the handler again, the field
        // is no longer empty and the handler does not assign a second time.
        criterios->field(QStringLiteral("SUCURSAL")).onChange = [this](ds::Field& f) {
            // An empty branch is every branch.
            if (f.asString().trimmed().isEmpty()) f = QStringLiteral("0");
            pida();
        };
        for (const char* c : {"FECHA", "MONEDA"})
            criterios->field(QString::fromLatin1(c)).onChange = [this](ds::Field&) { pida(); };
    });
}

// Selection mode and the branch handed to the history belong to one stay in this window. Leaving
// them set would make the next statement select a row on double click instead of consulting it.
// The pointers are tested because a data module may already be gone when the window is destroyed.
Tfcartcliente::~Tfcartcliente() {
    if (fdmcar) fdmcar->seleccionar_documento = false;
    if (fdmter) fdmter->sucursal_cliente.clear();
}

// CMonedas is opened just before the first search, so its being open shows that the criteria are
// ready. The search itself is queued, not run here.
void Tfcartcliente::pida() {
    if (!CMonedas->isActive()) return;
    despues(this, [this] { busque(); });
}

void Tfcartcliente::botones() {
    const bool filas = resultado->isActive() && !resultado->isEmpty();
    for (QPushButton* b : {BAbonos, BSeleccionar, BMarcados, BConsultar}) b->setEnabled(filas);
    // The same conditions as in abra_recibo_provisional; a change to one belongs in the other too.
    BReciprov->setEnabled(filas && actual(QStringLiteral("RECIPROV")) == QLatin1String("S") &&
                          actual(QStringLiteral("RECPROV_ID")).toInt() != 0);
    // Rebuilt here so that a printout names the criteria of the result on screen. QString::arg
    // fills only %1 to %4 and leaves %[Today] for the grid to replace. The four values go in one
    // call, so a customer name that contains "%3" is not taken for a place marker.
    DBGridEh1->printOptions().pageHeader =
        QStringLiteral("%1 %2  %3  %4  %[Today]")
            .arg(nit, ENombre->text(), criterios->field(QStringLiteral("SUCURSAL")).asString(),
                 criterios->field(QStringLiteral("FECHA")).asDate().toString(QStringLiteral("dd/MM/yyyy")));
}

// An empty result has no TIPO, which converts to 0; the user is told and the window closes.
void Tfcartcliente::consulte_documento() {
    const int tipo = actual(QStringLiteral("TIPO")).toInt();
    if (tipo == 0) {
        kit::dialogs::information(L("No Existe un Documento a Consultar"), this);
        closeWindow();
        return;
    }
    const Documento* d = por_tipo(tipo);
    // Types 43, 61 and 62 are not opened from the statement, although the table has windows for
    // them, and a type outside the table is ignored. Type 31 with id 500, for example, puts "500"
    // in fdmfact->id_factura and opens Tfconsfactventa.
    if (d && d->tipo != 43 && d->tipo != 61 && d->tipo != 62) abra_documento(*d, actual(QStringLiteral("ID")));
}

// The type is passed on as it stands; the abonos mark of kDocumentos is consulted only by the
// movements.
void Tfcartcliente::abonos() {
    if (actual(QStringLiteral("TIPO")).isEmpty()) return;
    abra_abonos(actual(QStringLiteral("TIPO")).toInt(), actual(QStringLiteral("ID")));
}

// The choice goes back to the opener in four fields of fdm, which must be written before the
// window closes. Without a current row nothing is written and the window stays open.
void Tfcartcliente::seleccione() {
    if (actual(QStringLiteral("TIPO")).isEmpty()) return;
    fdm->tipo_doc_cartera = actual(QStringLiteral("TIPO"));
    fdm->prefijo_doc = actual(QStringLiteral("PREFIJO"));
    fdm->numero_doc = actual(QStringLiteral("NUMERO"));
    fdm->id_documento = actual(QStringLiteral("ID"));
    closeWindow();
}

// Stores the marked rows as one group and hands back its id in fdm->id_consolidacion_cartera. With
// no marks the window simply closes and that field keeps its earlier value.
void Tfcartcliente::seleccione_marcados() {
    const std::vector<int> marcadas = DBGridEh1->markedRows();
    if (!marcadas.empty()) {
        // One apply: a refused one leaves no run id and the window open with its marks.
        const std::optional<int> id = consolide_filas(*CConsolide, *resultado, marcadas, 61);
        if (!id) return;
        fdm->id_consolidacion_cartera = *id;
    }
    closeWindow();
}

void Tfcartcliente::recibo_provisional() { abra_recibo_provisional(resultado); }

// The same four document fields as in seleccione are written here, plus the customer and the
// notas_cartera flag, but the statement stays open behind the notes window.
void Tfcartcliente::notas() {
    if (actual(QStringLiteral("TIPO")).isEmpty()) return;
    fdmter->nit_consulta = nit;
    fdmter->notas_cartera = true;
    fdm->prefijo_doc = actual(QStringLiteral("PREFIJO"));
    fdm->numero_doc = actual(QStringLiteral("NUMERO"));
    fdm->id_documento = actual(QStringLiteral("ID"));
    fdm->tipo_doc_cartera = actual(QStringLiteral("TIPO"));
    ventanas::abra(QStringLiteral("Tfnotascliente"));
}

// Finds the latest note of the document by its highest id. MAX over no rows gives one null, which
// becomes an empty note id. The branch is the row's own CODSUC and not the criterion, which may be
// "0" for every branch. The values fill the question marks by position, so their order must follow
// the SQL.
void Tfcartcliente::abra_nota() {
    const fb::Value v = fdm->Velmora.scalar(
        L("SELECT MAX(NOCL_ID) FROM NOTAS_CLIENTES WHERE TERC_NIT = ? AND CLSU_COD = ? AND NOCL_TIPODOC = ? "
          "AND NOCL_IDDOC = ?"),
        {nit, actual(QStringLiteral("CODSUC")), actual(QStringLiteral("TIPO")).toInt(), actual(QStringLiteral("ID")).toInt()});
    fdmter->nit_consulta = nit;
    fdmter->nota_cliente = v.isNull() ? QString() : v.toString();
    ventanas::abra(QStringLiteral("Tfmodnotacliente"));
}

// Hands the history the branch and cut-off date in use now, so it starts from the same view. The
// date goes in ISO form because the other side parses it from text.
void Tfcartcliente::historico() {
    fdmter->nit_consulta = nit;
    fdmter->sucursal_cliente = criterios->field(QStringLiteral("SUCURSAL")).asString();
    fdm->fecha_consulta = criterios->field(QStringLiteral("FECHA")).asDate().toString(Qt::ISODate);
    ventanas::abra(QStringLiteral("Tfhistcartera"));
}

void Tfcartcliente::recordatorio() {
    // Runs a query with the customer's NIT as its single parameter and turns a null into an empty
    // string, so the tests below need only isEmpty.
    const auto texto = [this](const QString& sql) {
        const fb::Value v = fdm->Velmora.scalar(sql, {nit});
        return v.isNull() ? QString() : v.toString().trimmed();
    };
    // The address kept for receivables mail comes first and the general address of the third party
    // is the fallback. If both are empty the reminder stops before any shared mail field is
    // touched.
    QString correo = texto(L("select c.clie_mailcart from clientes c, terceros t "
                             "where t.terc_nit = c.terc_nit and t.terc_nit = ?"));
    if (correo.isEmpty()) correo = texto(L("select terc_email from terceros where terc_nit = ?"));
    const QString contacto = texto(L("select terc_contacto from terceros where terc_nit = ?"));
    // The address found only decides whether to continue; the mail window is given the customer
    // through nit_correo.
    if (correo.isEmpty()) {
        kit::dialogs::information(L("Debe ingresar el correo electrónico del cliente."), this);
        return;
    }
    // The rows as the grid shows them (its current order).
    std::vector<cartera_cliente::FilaRecordatorio> filas;
    // The column positions are looked up once, outside the loop, since they are the same for every
    // row.
    const int tn = resultado->field(QStringLiteral("TIPONOM")).index();
    const int pr = resultado->field(QStringLiteral("PREFIJO")).index();
    const int nu = resultado->field(QStringLiteral("NUMERO")).index();
    const int fe = resultado->field(QStringLiteral("FECDOC")).index();
    const int ve = resultado->field(QStringLiteral("VENCE")).index();
    const int sa = resultado->field(QStringLiteral("SALDO")).index();
    for (int fila = 0; fila < resultado->rowCount(); ++fila) {
        // Prefix and number are trimmed separately and joined without a gap: "FV  " and " 120"
        // become "FV120".
        filas.push_back({resultado->value(fila, tn).toString(),
                         resultado->value(fila, pr).toString().trimmed() + resultado->value(fila, nu).toString().trimmed(),
                         resultado->value(fila, fe).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                         resultado->value(fila, ve).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                         resultado->value(fila, sa).toDecimal()});
    }
    // The closing paragraph is read from the database, so it can be changed there; a null leaves
    // the message without one.
    const fb::Value final =
        fdm->Velmora.scalar(L("select repm_mensaje from reportes_mensaje where repm_id = 999"), {});
    const QString cuerpo = cartera_cliente::recordatorio(
        ENombre->text(), contacto, criterios->field(QStringLiteral("FECHA")).asDate().toString(QStringLiteral("dd/MM/yyyy")),
        filas, final.isNull() ? QString() : final.toString());
    // No attachment and no subject of an earlier message reach this one.
    fdm->adjunto_correo.clear();
    fdm->asunto_correo.clear();
    fdm->nit_correo = nit;
    // toInt gives 0 when the vendor is empty or not a number.
    fdm->id_mensaje_correo = fprincipal->vendedor.toInt();
    fdm->correo_cartera = true;
    // The text is placed directly in the window's controls after it is created, which is why the
    // subject field of fdm can stay empty.
    envie_correo(this, [cuerpo](Tfenviocorreo* w) {
        w->Asunto->setText(L("RECORDATORIO DE CARTERA A LA FECHA"));
        w->Body->setPlainText(cuerpo);
    });
}

void Tfcartcliente::envie_relacion() {
    // The statement goes as "Cartera.rtf" from a private folder, removed afterwards.
    QTemporaryDir carpeta;
    // Without the folder there is nowhere to write the file, so the method stops here, before any
    // mail field is set.
    if (!carpeta.isValid()) throw std::runtime_error("No se pudo crear la carpeta temporal");
    const QString archivo = carpeta.filePath(QStringLiteral("Cartera.rtf"));
    // Every row of the result is exported, whatever rows are marked.
    std::vector<int> filas;
    for (int r = 0; r < resultado->rowCount(); ++r) filas.push_back(r);
    QString error;
    // A failed export is reported and leaves the shared mail fields as they were.
    if (!kit::exportRows(*DBGridEh1, filas, archivo, kit::ExportFormat::Rtf, &error)) {
        kit::dialogs::error(error, this);
        return;
    }
    const QString corte = criterios->field(QStringLiteral("FECHA")).asDate().toString(QStringLiteral("dd/MM/yyyy"));
    fdm->asunto_correo = L("RELACION DE CARTERA ") + ENombre->text() + L(" CON CORTE A ") + corte;
    fdm->adjunto_correo = archivo;
    fdm->nit_correo = nit;
    fdm->id_mensaje_correo = 1;
    const fb::Value vendedor = fdm->Velmora.scalar(L("select vend_cod from clientes where terc_nit = ?"), {nit});
    // While the mail window is open, the main window's vendor is replaced by the customer's
    // vendor, or "0" when there is none. The old value is kept here and put back by the destructor
    // of `restaure`, which also runs when an exception leaves the method.
    const QString antes = fprincipal->vendedor;
    fprincipal->vendedor = vendedor.isNull() ? QStringLiteral("0") : vendedor.toString();
    // The vendor goes back whatever the dialog does.
    struct Restaure {
        QString valor;
        ~Restaure() { fprincipal->vendedor = valor; }
    } restaure{antes};
    // The empty function means that nothing is filled in beforehand. This call has to last until
    // the dialog is closed: right after it the vendor is restored and the temporary folder is
    // deleted together with the attachment.
    envie_correo(this, {});
    // The path is about to point to a deleted file, so it must not remain for the next message.
    fdm->adjunto_correo.clear();
}

// ---------------------------------------------------------------- movements

Tfmovcliente::Tfmovcliente(QWidget* parent)
    : TMarcoBusqueda(parent, QStringLiteral("Fmovcliente"), L("Movimientos")), nit(kit::take(fdmter->nit_elegido)) {
    cabecera(L("Cliente:"), ENit, QStringLiteral("ENit"), ENombre, QStringLiteral("ENombre"), nit);
    criterios->addField(QStringLiteral("NIT"), ds::FieldType::Text, 20);
    EDesde = criterio(QStringLiteral("DESDE"), ds::FieldType::Date, 0, L("Fecha Inicial:"));
    EHasta = criterio(QStringLiteral("HASTA"), ds::FieldType::Date, 0, L("Fecha Final:"));
    // An integer here, unlike in the statement: it is the id of one of the company's own branches
    // (table sucursales), not a code of the customer's branches. 0 stands for "Todas".
    criterios->addField(QStringLiteral("SUCURSAL"), ds::FieldType::Integer, 0);
    criterios->addField(QStringLiteral("MONEDA"), ds::FieldType::Integer, 0);
    CAgencias = datos(QStringLiteral("CAgencias"),
                      L("select 0 sucu_id, cast('Todas' as varchar(60)) sucu_nombre from rdb$database "
                        "union all select sucu_id, sucu_nombre from sucursales"));
    CBAgencia = campos_criterio->lookup(L("SUCURSAL"), CAgencias, L("SUCU_ID"), L("SUCU_NOMBRE"), L("Agencias:"));
    CBAgencia->setObjectName(QStringLiteral("CBAgencia"));
    CMonedas = datos(QStringLiteral("CMonedas"), L("SELECT * FROM TIPOS_MONEDA ORDER BY TIMO_COD"));
    CBMoneda = caja_moneda(campos_criterio, CMonedas);
    // The two balances are not criteria; saldos() fills them after a search.
    ESaldoini = caja(this, "ESaldoini");
    ESaldofin = caja(this, "ESaldofin");
    campos_criterio->layout()->addRow(L("Saldo inicial:"), ESaldoini);
    campos_criterio->layout()->addRow(L("Saldo final:"), ESaldofin);
    // The period and the balances side by side, so the movements below have the room.
    campos_criterio->setRowsPerColumn(3);

    resultados(L("select * from movimiento_cartera_desde_hasta(:NIT, :DESDE, :HASTA, :SUCURSAL, :MONEDA)"),
               QStringLiteral("file1"), QStringLiteral("cmovimiento"));
    DBGridEh1->setMinimumRows(10);
    DBGridEh1->addColumn(L("TIPODOC"), L("Tipo documento"), 75);
    DBGridEh1->addColumn(L("SUCURSAL"), L("Sucur."), 45);
    DBGridEh1->addColumn(L("PREFIJO"), L("Pref."), 40);
    DBGridEh1->addColumn(L("NUMERO"), L("Número"), 60);
    DBGridEh1->addColumn(L("FECHA"), L("Fecha"), 70);
    DBGridEh1->addColumn(L("CONCEPTO"), L("Concepto"), 170);
    DBGridEh1->addColumn(L("SALDODOC"), L("Saldo Doc."), 85).setDisplayFormat(L("#,###.00"));
    DBGridEh1->addColumn(L("DEBITO"), L("Debito"), 85).setDisplayFormat(L("#,###.00")).setFooter(kit::FooterKind::Sum, L("#,###.00"));
    DBGridEh1->addColumn(L("CREDITO"), L("Credito"), 85).setDisplayFormat(L("#,###.00")).setFooter(kit::FooterKind::Sum, L("#,###.00"));
    DBGridEh1->addColumn(L("DIASPAGO"), L("Dias"), 40);
    DBGridEh1->addColumn(L("SALDO"), L("Saldo"), 90).setDisplayFormat(L("#,###.00"));
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->printOptions().pageHeader = QStringLiteral("%[Today]");
    DBGridEh1->onRowStyle = [this](int fila, kit::CellStyle& e) {
        if (resultado->value(fila, resultado->field(QStringLiteral("RECIPROV")).index()).toString() == QLatin1String("S"))
            e.text = Qt::red;
    };
    DBGridEh1->onEnter = [this] { acciones([this] { consulte_documento(); }); };
    doble_clic(DBGridEh1, [this](int) {
        if (DBGridEh1->filterRowVisible()) return false;
        consulte_documento();
        return true;
    });
    CHFiltros = filtros(this, campos_criterio, DBGridEh1);
    // The balances cover the whole result, so they are computed once when it opens and not when
    // the row changes.
    resultado->afterOpen = [this](ds::ClientDataset&) { saldos(); };
    resultado->afterScroll = [this](ds::ClientDataset& d) {
        BReciprov->setEnabled(!d.isEmpty() && d.field(QStringLiteral("RECIPROV")).asString() == QLatin1String("S") &&
                              d.field(QStringLiteral("RECPROV_ID")).asInt() != 0);
    };

    // The key given as last argument is bound together with the button, so there are no separate
    // bindKey calls as in the statement.
    BConsultar = boton(L("F4: Consultar"), QStringLiteral("BConsultar"), [this] { consulte_documento(); }, Qt::Key_F4);
    BAbonos = boton(L("F8: Abonos"), QStringLiteral("BAbonos"), [this] { abonos(); }, Qt::Key_F8);
    BReciprov = boton(L("F7:&Recibo prov."), QStringLiteral("BReciprov"), [this] { recibo_provisional(); }, Qt::Key_F7);
    // By click only: F2 is not handled.
    BActualizar = boton(L("F2: Actualizar"), QStringLiteral("BActualizar"), [this] { busque(); });
    separe();
    BSalir = boton(L("Ecs:Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });

    abra({890, 357}, {}, [this] {
        QDate desde, hasta;
        int sucursal = 0;
        const bool por_consulta = fdm->modo_consulta;
        if (por_consulta) {
            desde = core::parseDate(fdm->fecha_desde).value_or(QDate());
            hasta = core::parseDate(fdm->fecha_hasta).value_or(QDate());
        }
        // Both dates must be readable; if one is missing, the pair is replaced by the current
        // month. On 15 February 2024 that gives 1 to 29 February: the first of the month, plus one
        // month, minus one day. This also works across the end of a year.
        if (!desde.isValid() || !hasta.isValid()) {
            const QDate hoy = QDate::currentDate();
            desde = QDate(hoy.year(), hoy.month(), 1);
            hasta = desde.addMonths(1).addDays(-1);
        }
        // In consultation mode the branch stays 0, so the movements of all branches are listed.
        if (!por_consulta) sucursal = fdm->sucursal;
        // "Agencias:" only for a user without a branch outside the consultation mode.
        const bool agencias = !por_consulta && fdm->sucursal == 0;
        CBAgencia->setVisible(agencias);
        if (QWidget* e = campos_criterio->layout()->labelForField(CBAgencia)) e->setVisible(agencias);
        ENombre->setText(fdmter->nom_tercero(nit));
        criterios->createDataSet();
        criterios->append();
        criterios->field(QStringLiteral("NIT")) = nit;
        criterios->field(QStringLiteral("DESDE")) = desde;
        criterios->field(QStringLiteral("HASTA")) = hasta;
        criterios->field(QStringLiteral("SUCURSAL")) = sucursal;
        criterios->field(QStringLiteral("MONEDA")) = 0;
        criterios->post();
        CAgencias->open();
        CMonedas->open();
        // The mode applies to one opening only. It is reset after por_consulta has kept its value,
        // so the next window does not inherit it.
        fdm->modo_consulta = false;
        busque();
        // Attached last, so that storing the starting values does not queue searches.
        for (const char* c : {"DESDE", "HASTA", "SUCURSAL", "MONEDA"})
            criterios->field(QString::fromLatin1(c)).onChange = [this](ds::Field&) { pida(); };
    });
}

void Tfmovcliente::pida() {
    if (!CMonedas->isActive()) return;
    despues(this, [this] { busque(); });
}

// The opening balance is the INICIAL of the first row, and the closing one adds the debits and
// subtracts the credits. With 100 at the start, debits of 50 and 30 and a credit of 60, the final
// balance is 120. Without rows, the three figures keep their default value.
void Tfmovcliente::saldos() {
    Decimal inicial, debitos, creditos;
    const int ini = resultado->field(QStringLiteral("INICIAL")).index();
    const int deb = resultado->field(QStringLiteral("DEBITO")).index();
    const int cre = resultado->field(QStringLiteral("CREDITO")).index();
    for (int r = 0; r < resultado->rowCount(); ++r) {
        if (r == 0) inicial = resultado->value(r, ini).toDecimal();
        debitos = debitos + resultado->value(r, deb).toDecimal();
        creditos = creditos + resultado->value(r, cre).toDecimal();
    }
    ESaldoini->setText(ds::formatNumber(inicial, L("#,###.00")));
    ESaldofin->setText(ds::formatNumber(inicial + debitos - creditos, L("#,###.00")));
}

void Tfmovcliente::consulte_documento() {
    const QString tipo = actual(QStringLiteral("TIPODOC")).trimmed();
    if (tipo.isEmpty()) {
        kit::dialogs::information(L("No Existe un Documento a Consultar"), this);
        closeWindow();
        return;
    }
    const Documento* d = por_etiqueta(tipo);
    // Names outside the table and type 62 get a message and the window stays open, whereas an
    // empty result closes it.
    if (!d || d->tipo == 62) {
        kit::dialogs::information(L("Consulte el Documento en el Módulo Correspondiente"), this);
        return;
    }
    abra_documento(*d, actual(QStringLiteral("IDDOC")));
}

// Only types marked abonos in the table open the list: "FACTVENT" does, "RECICAJA" does nothing.
// An empty type finds no entry and also does nothing.
void Tfmovcliente::abonos() {
    const Documento* d = por_etiqueta(actual(QStringLiteral("TIPODOC")));
    if (d && d->abonos) abra_abonos(d->tipo, actual(QStringLiteral("IDDOC")));
}

void Tfmovcliente::recibo_provisional() { abra_recibo_provisional(resultado); }

// ---------------------------------------------------------------- history

Tfhistcartera::Tfhistcartera(QWidget* parent)
    : TMarcoBusqueda(parent, QStringLiteral("Fhistcartera"), L("Histórico cartera")),
      nit(kit::take(fdmter->nit_consulta)) {
    cabecera(L("Cliente:"), ENit, QStringLiteral("ENit"), ENombre, QStringLiteral("ENombre"), nit);
    criterios->addField(QStringLiteral("NIT"), ds::FieldType::Text, 20);
    EDesde = criterio(QStringLiteral("DESDE"), ds::FieldType::Date, 0, L("Desde:"));
    EHasta = criterio(QStringLiteral("HASTA"), ds::FieldType::Date, 0, L("Hasta:"));
    criterios->addField(QStringLiteral("SUCURSAL"), ds::FieldType::Text, 10);
    criterios->addField(QStringLiteral("USUARIO"), ds::FieldType::Integer, 0);
    // "0" is every branch, as in the statement that opens this window.
    CSucursales = datos(QStringLiteral("CSucursales"), L(kSucursales));
    CBSucursal = caja_sucursal(campos_criterio, CSucursales);

    resultados(L("select * from historico_cartera_cliente(:NIT, :DESDE, :HASTA, :SUCURSAL, :USUARIO)"),
               QStringLiteral("file1"), QStringLiteral("CMovimes"));
    DBGridEh1->setPopupEntries(kit::PopupCopy | kit::PopupSelectAll | kit::PopupSave);
    DBGridEh1->addColumn(L("FECDOC"), L("Fecha"), 80);
    DBGridEh1->addColumn(L("SALDO"), L("Saldo"), 110).setDisplayFormat(L("#,###.00"));
    // The history rows lead to no document, so Enter is given no action.
    DBGridEh1->onEnter = {};
    CHFiltros = filtros(this, campos_criterio, DBGridEh1);
    // The chart is created hidden in the same window as the grid, and alterne() shows one or the
    // other.
    Grafico = new GraficoHistorico(this, L("Histórico cartera"), L("Cartera"), true);
    Grafico->setObjectName(QStringLiteral("Grafico"));
    Grafico->acciones = [this](const std::function<void()>& f) { return acciones(f); };
    Grafico->titulo_trabajo = windowTitle();
    Grafico->setVisible(false);
    cuerpo()->addWidget(Grafico);
    // The chart is refilled at each search even while hidden, so switching views needs no new
    // query.
    resultado->afterOpen = [this](ds::ClientDataset&) { grafique(); };

    BHistorico = boton(L("F5:Gráfico"), QStringLiteral("BHistorico"), [this] { alterne(); });
    separe();
    BSalir = boton(L("Esc: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    connect(this, &kit::Window::activated, this, [this] {
        DBGridEh1->setFocus();
        DBGridEh1->setCurrentColumn(1);
    });

    abra({784, 296}, {}, [this] {
        // A missing or unreadable date falls back to today. The start is 365 days earlier, not one
        // calendar year: 10 March 2023 gives 10 March 2022, but 10 March 2024 gives 11 March 2023
        // because of the leap day.
        const QDate hasta = core::parseDate(fdm->fecha_consulta).value_or(QDate::currentDate());
        // A window opened without a branch covers them all, through the code "0".
        QString sucursal = fdmter->sucursal_cliente.trimmed();
        if (sucursal.isEmpty()) sucursal = QStringLiteral("0");
        ENombre->setText(fdmter->nombre_cliente(nit));
        criterios->createDataSet();
        criterios->append();
        criterios->field(QStringLiteral("NIT")) = nit;
        criterios->field(QStringLiteral("DESDE")) = hasta.addDays(-365);
        criterios->field(QStringLiteral("HASTA")) = hasta;
        criterios->field(QStringLiteral("SUCURSAL")) = sucursal;
        criterios->field(QStringLiteral("USUARIO")) = fdm->sucursal;
        criterios->post();
        CSucursales->setParam(QStringLiteral("NIT"), nit);
        CSucursales->open();
        busque();
        // Both values were meant for this opening; once used they are cleared, so that a later
        // history starts from its defaults.
        fdmter->sucursal_cliente.clear();
        fdm->fecha_consulta.clear();
        for (const char* c : {"DESDE", "HASTA", "SUCURSAL"})
            criterios->field(QString::fromLatin1(c)).onChange = [this](ds::Field&) {
                despues(this, [this] { busque(); });
            };
    });
}

// Copies the rows in dataset order as date and balance pairs. The balance becomes a double, which
// is enough for drawing; the grid keeps the stored value.
void Tfhistcartera::grafique() {
    std::vector<std::pair<QDate, double>> puntos;
    const int fecha = resultado->field(QStringLiteral("FECDOC")).index();
    const int saldo = resultado->field(QStringLiteral("SALDO")).index();
    for (int r = 0; r < resultado->rowCount(); ++r)
        puntos.emplace_back(resultado->value(r, fecha).toDate(), resultado->value(r, saldo).toDouble());
    Grafico->llene(puntos);
}

// The button names the view that the next press will show, not the current one. isVisible is false
// for any child of a hidden window, so the switch works only while the window itself is shown.
void Tfhistcartera::alterne() {
    const bool grafico = !Grafico->isVisible();
    Grafico->setVisible(grafico);
    DBGridEh1->setVisible(!grafico);
    BHistorico->setText(grafico ? L("F5:Tabla") : L("F5:Gráfico"));
}

// ---------------------------------------------------------------- payments applied

Tfabonoscli::Tfabonoscli(QWidget* parent) : TMarco(parent, QStringLiteral("Fabonoscli"), L("Abonos al documento")) {
    CAbonos = datos(QStringLiteral("CAbonos"), L("select * from abonos_documento_cartera(:TIPO, :ID) order by FECHA"));
    DBGridEh1 = rejilla(CAbonos, QStringLiteral("DBGridEh1"));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setRowSelect(true);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->addColumn(L("TIPODOC"), L("Tipo doc."), 70);
    DBGridEh1->addColumn(L("PREFIJO"), L("Pref."), 45);
    DBGridEh1->addColumn(L("NUMERO"), L("Número"), 60);
    DBGridEh1->addColumn(L("FECHA"), L("Fecha"), 70);
    DBGridEh1->addColumn(L("ABONO"), L("Abono"), 85).setDisplayFormat(L("#,###.00")).setFooter(kit::FooterKind::Sum, L("#,###.00"));
    DBGridEh1->addColumn(L("RETES"), L("Retenciones"), 85).setDisplayFormat(L("#,###.00")).setFooter(kit::FooterKind::Sum, L("#,###.00"));
    // By click only: the window's keys handle only Esc.
    BConsultar = boton(L("F4: Consultar"), QStringLiteral("BConsultar"), [this] { consulte(); });
    separe();
    BSalir = boton(L("ESC:Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    // The type and id are taken in the constructor and captured by value, so the query does not
    // depend on what other windows later write to these shared fields.
    const QString tipo = kit::take(fdm->tipo_documento).trimmed();
    const QString id = kit::take(fdm->id_documento).trimmed();
    abra({455, 240}, {}, [this, tipo, id] {
        // An empty or non-numeric type or id finds nothing.
        bool bien_tipo = false, bien_id = false;
        const int t = tipo.toInt(&bien_tipo);
        const int i = id.toInt(&bien_id);
        // If either value fails to convert, both go as 0: type "31" with an empty id asks for 0
        // and 0, not for type 31 with id 0.
        CAbonos->setParam(QStringLiteral("TIPO"), bien_tipo && bien_id ? t : 0);
        CAbonos->setParam(QStringLiteral("ID"), bien_tipo && bien_id ? i : 0);
        CAbonos->open();
    });
}

// Opens the document that made the payment, from TIPOAB and IDAB of the current row. Only types
// 43, 61 and 62 are accepted, the three that the statement does not open. The check also
// guarantees that por_tipo finds an entry, since its result is dereferenced untested.
void Tfabonoscli::consulte() {
    if (!CAbonos->isActive() || CAbonos->isEmpty()) return;
    const int tipo = int(CAbonos->field(QStringLiteral("TIPOAB")).asInt());
    if (tipo != 43 && tipo != 61 && tipo != 62) return;
    abra_documento(*por_tipo(tipo), CAbonos->field(QStringLiteral("IDAB")).asString());
}

// ---------------------------------------------------------------- sales per article

Tfvtasxarticli::Tfvtasxarticli(QWidget* parent)
    : TMarcoBusqueda(parent, QStringLiteral("Fvtasxarticli"), L("Ventas por artículo")),
      nit(kit::take(fdmter->nit_elegido)) {
    cabecera(L("Cliente:"), ENit, QStringLiteral("ENit"), ENombre, QStringLiteral("ENombre"), nit);
    criterios->addField(QStringLiteral("NIT"), ds::FieldType::Text, 20);
    EDesde = criterio(QStringLiteral("DESDE"), ds::FieldType::Date, 0, L("Desde:"));
    EHasta = criterio(QStringLiteral("HASTA"), ds::FieldType::Date, 0, L("Hasta:"));
    criterios->addField(QStringLiteral("USUARIO"), ds::FieldType::Integer, 0);
    resultados(L("select * from ventas_articulo_cliente(:NIT, :DESDE, :HASTA, 'N', :USUARIO)"), QStringLiteral("file1"));
    DBGridEh1->setPopupEntries(kit::PopupCopy | kit::PopupSelectAll | kit::PopupSave);
    DBGridEh1->setMultiTitle(true);
    DBGridEh1->addColumn(L("ARTICULO"), L("Artículo"), 80);
    DBGridEh1->addColumn(L("DESCRIPCION"), L("Descripción"), 180);
    DBGridEh1->addColumn(L("CODGRUPO"), L("Grp"), 30);
    DBGridEh1->addColumn(L("CODSUBG"), L("Subg"), 35);
    DBGridEh1->addColumn(L("CODMARC"), L("Marca"), 40);
    DBGridEh1->addColumn(L("UNIDAD"), L("Unidad"), 50);
    // The part before the bar is a heading shared by neighbouring columns, so these four stand in
    // pairs under "Ventas" and "Devoluciones". The pairs must stay adjacent for the headings to
    // group.
    for (auto [c, t] : {std::pair{"CANTVTAS", "Ventas|Cantidad"}, {"BASEVTAS", "Ventas|Base"},
                        {"CANTDEV", "Devoluciones|Cantidad"}, {"BASEDEV", "Devoluciones|Base"}})
        DBGridEh1->addColumn(L(c), L(t), 70).setDisplayFormat(L("#,###.00")).setFooter(kit::FooterKind::Sum, L("#,###.00"));
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->onEnter = {};
    doble_clic(DBGridEh1, [this](int) {
        detalle();
        return true;
    });
    CHFiltros = filtros(this, campos_criterio, DBGridEh1);
    BDetalle = boton(L("F8: Detalle"), QStringLiteral("BDetalle"), [this] { detalle(); }, Qt::Key_F8);
    separe();
    BSalir = boton(L("Esc:Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    // This action has no button; the key combination is its only entry in this window.
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F6), [this] { acciones([this] { datos_articulo(); }); });
    connect(this, &kit::Window::activated, this, [this] { DBGridEh1->setFocus(); });

    abra({710, 336}, {}, [this] {
        const QDate hoy = QDate::currentDate();
        // The starting period is the whole current month, up to its last day even if that is still
        // to come.
        const QDate desde(hoy.year(), hoy.month(), 1);
        ENombre->setText(fdmter->nombre_cliente(nit));
        criterios->createDataSet();
        criterios->append();
        criterios->field(QStringLiteral("NIT")) = nit;
        criterios->field(QStringLiteral("DESDE")) = desde;
        criterios->field(QStringLiteral("HASTA")) = desde.addMonths(1).addDays(-1);
        criterios->field(QStringLiteral("USUARIO")) = fdm->sucursal;
        criterios->post();
        busque();
        for (const char* c : {"DESDE", "HASTA"})
            criterios->field(QString::fromLatin1(c)).onChange = [this](ds::Field&) {
                despues(this, [this] { busque(); });
            };
    });
}

// Passes the customer, the article and the period now in the criteria, with dates as ISO text, so
// the detail covers the same dates as the totals on screen.
void Tfvtasxarticli::detalle() {
    fdmter->nit_consulta = nit;
    fdm->articulo_elegido = actual(QStringLiteral("ARTICULO"));
    fdm->fecha_desde = criterios->field(QStringLiteral("DESDE")).asDate().toString(Qt::ISODate);
    fdm->fecha_hasta = criterios->field(QStringLiteral("HASTA")).asDate().toString(Qt::ISODate);
    ventanas::abra(QStringLiteral("Tfdetallevtas"));
}

// Without a current article there is nothing to show, and codigo_detalle keeps its earlier value.
void Tfvtasxarticli::datos_articulo() {
    if (actual(QStringLiteral("ARTICULO")).isEmpty()) return;
    fdm->codigo_detalle = actual(QStringLiteral("ARTICULO"));
    ventanas::abra(QStringLiteral("Tfdatosadicart"));
}

// ---------------------------------------------------------------- annual sales

Tfvtasanualesc::Tfvtasanualesc(QWidget* parent)
    : TMarco(parent, QStringLiteral("Fvtasanualesc"), L("Ventas anulaes por cliente")),
      nit(kit::take(fdmter->nit_consulta)) {
    cabecera(L("Cliente:"), ENit, QStringLiteral("ENit"), ENombre, QStringLiteral("ENombre"), nit);
    // The order by period is needed because a line series joins its points in the order in which
    // they are added; unsorted rows would draw a line that runs back and forth.
    CVentas = datos(QStringLiteral("CVentas"), L("select * from ventas_anuales_cliente(:NIT, :FECHA) order by periodo"));
    auto* chart = new QChart;
    chart->setTitle(L("Ventas anuales cliente"));
    chart->legend()->hide();
    Serie = new QLineSeries;
    Serie->setName(L("Ventas"));
    Serie->setColor(Qt::red);
    Serie->setPointsVisible(true);
    Serie->setPointLabelsVisible(true);
    // Each point is labelled with its y value alone.
    Serie->setPointLabelsFormat(QStringLiteral("@yPoint"));
    // The chart owns the series from here on, and the chart view then owns the chart, so neither
    // is deleted by hand.
    chart->addSeries(Serie);
    Grafico = new QChartView(chart, this);
    Grafico->setObjectName(QStringLiteral("Grafico"));
    cuerpo()->addWidget(Grafico);
    separe();
    BSalir = boton(L("Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    abra({581, 254}, {}, [this, chart] {
        ENombre->setText(fdmter->nombre_cliente(nit));
        const QDate hoy = QDate::currentDate();
        CVentas->setParam(QStringLiteral("NIT"), nit);
        // The query receives the first day of the current month, whatever the day of the
        // consultation.
        CVentas->setParam(QStringLiteral("FECHA"), QDate(hoy.year(), hoy.month(), 1));
        CVentas->open();
        // The dataset must already be open here, since its rows are what the series is filled
        // from.
        llene_periodos(chart, Serie, *CVentas);
    });
}

// Esc closes the window and is reported as handled; any other key returns false and follows its
// normal course.
bool Tfvtasanualesc::keyPreview(QKeyEvent* e) {
    if (e->key() != Qt::Key_Escape) return false;
    closeWindow();
    return true;
}
