/*
 * Shows a supplier's movements, its open payables and the payments applied to a document, and
 * leads from their rows to the documents themselves. Windows pass data through fields of the
 * shared data modules: the caller writes an id or type there, then opens the next window by its
 * class name. The table kDestinos ties each document type and tag to its hand-off field and
 * window, and both supplier queries reach the payments window through abra_abonos. In each
 * supplier query a loader given to abra fills the criteria, runs the first search and only then
 * starts listening for changes.
 */
#include "accounting/movimientos_cxp.h"

#include "shell/consulta_cxp.h"
#include "accounting/fdmcja.h"
#include "accounting/fdmcxp.h"
#include "masterdata/fdmter.h"
#include "platform/core/dates.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "sales/fdmfact.h"
#include "shell/consolide_filas.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QTimer>

VELMORA_REGISTRE_VENTANA(Tfmovimientos)
VELMORA_REGISTRE_VENTANA(Tfabonosprv)
VELMORA_REGISTRE_VENTANA(Tfconscxpagar)

namespace {

using cxp::monto;

// The boxes show computed balances, so they refuse both typing and focus and the tab order passes
// them by. The parent passed in owns the box, as with other Qt widgets.
QLineEdit* caja(QWidget* dueno, const char* nombre) {
    auto* e = new QLineEdit(dueno);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// A document of a payables row opened in its consultation: the id written into the
// hand-off field of its data module.
struct Destino {
    // Matched against TIPO in the open payables and TIPOAB in the payments, and handed to
    // Tfabonosprv as the type of the document whose payments are listed.
    int tipo;
    const char* etiqueta;   // the movements' tag
    // A function instead of a stored address: the data module pointer is read when a document is
    // opened, not when this static table is initialised.
    QString* (*campo)();
    const char* clase;
    // Tfconscxpagar also uses it to decide whether a row's document opens at all.
    bool abonos;            // F8 lists its payments
};

// Both searches return the first match, so types and tags must stay unique. Tfabonosprv::consulte
// relies on rows 53, 61 and 62 being present, because it uses the result of por_tipo without a
// null test.
const Destino kDestinos[] = {
    {51, "CARGOACR", [] { return &fdmcxp->id_nota_debito; }, "Tfnotasdebito2", true},
    {52, "DSCTOACR", [] { return &fdmcxp->id_nota_credito; }, "Tfnotascredito2", true},
    {55, "ANTICACR", [] { return &fdmcxp->id_anticipo; }, "Tfconsanticipocxp", true},
    {62, "EGRESOS", [] { return &fdmcja->id_egreso; }, "Tfconsegresos", false},
    {53, "APLICACR", [] { return &fdmcxp->id_aplicacion; }, "Tfconsaplicacxp", false},
    {61, "RECICAJA", [] { return &fdmcja->id_recibo_caja; }, "Tfconsrecicaja", false},
    {21, "FACTCOMP", [] { return &fdmfact->id_factura; }, "Tfconsfactcomp", true},
    {24, "DEVOLPRV", [] { return &fdmfact->id_devolucion; }, "Tfconsdevolcomp", true},
};

// Returns a pointer into the static table, or null for an unlisted or empty tag, which callers
// must test. "EGRESOS " is trimmed to "EGRESOS" and gives the row of type 62.
const Destino* por_etiqueta(const QString& etiqueta) {
    // The tags may come padded to their column's width ("EGRESOS ").
    for (const Destino& d : kDestinos)
        if (etiqueta.trimmed() == QLatin1String(d.etiqueta)) return &d;
    return nullptr;
}

// The same search by number: 21 gives the FACTCOMP row, while 0, which is what text that is not a
// number converts to, gives null.
const Destino* por_tipo(int tipo) {
    for (const Destino& d : kDestinos)
        if (d.tipo == tipo) return &d;
    return nullptr;
}

// The id is written before the window is opened, so that it is already in the hand-off field when
// the new window is built.
void abra_documento(const Destino& d, const QString& id) {
    *d.campo() = id;
    ventanas::abra(QString::fromLatin1(d.clase));
}

// Tfabonosprv takes both fields in its constructor, so type and id must be set before the call
// that opens it.
void abra_abonos(int tipo, const QString& id) {
    fdm->tipo_documento = QString::number(tipo);
    fdm->id_documento = id;
    ventanas::abra(QStringLiteral("Tfabonosprv"));
}

// The currency list of a payables query, starting on 0; shown only when the payables
// documents carry an exchange rate.
QComboBox* moneda(kit::Form* f, ds::ClientDataset* monedas) {
    QComboBox* c = f->lookup(L("MONEDA"), monedas, L("TIMO_COD"), L("TIMO_NOMBRE"), L("Moneda:"));
    // When hidden, the list still belongs to the form and its MONEDA criterion keeps the 0 set by
    // the loader, so the queries get a currency either way.
    const bool visible = cxp::pregunta_tasa();
    c->setVisible(visible);
    // The form layout keeps the label as a separate widget; hiding only the list would leave
    // "Moneda:" standing alone. The layout may also have no label for the field, hence the test.
    if (QWidget* etiqueta = f->layout()->labelForField(c)) etiqueta->setVisible(visible);
    return c;
}

// Runs `accion` once the change being stored (a date or currency typed) is done.
void despues(QObject* dueno, const std::function<void()>& accion) { QTimer::singleShot(0, dueno, accion); }

} // namespace

// ---------------------------------------------------------------- movements

Tfmovimientos::Tfmovimientos(QWidget* parent)
    : TMarcoBusqueda(parent, QStringLiteral("Fmovimientos"), L("Movimientos")), nit(kit::take(fdmter->nit_elegido)) {
    cabecera(L("Proveedor:"), ENit, QStringLiteral("ENit"), ENombre, QStringLiteral("ENombre"), nit);
    // NIT has no editor: it is a criterion only so that the query's parameter of the same name has
    // a value. The loader fills it from nit.
    criterios->addField(QStringLiteral("NIT"), ds::FieldType::Text, 20);
    EDesde = criterio(QStringLiteral("DESDE"), ds::FieldType::Date, 0, L("Fecha Inicial:"));
    EHasta = criterio(QStringLiteral("HASTA"), ds::FieldType::Date, 0, L("Fecha Final:"));
    criterios->addField(QStringLiteral("MONEDA"), ds::FieldType::Integer, 0);
    CMonedas = datos(QStringLiteral("CMonedas"), L("SELECT * FROM TIPOS_MONEDA ORDER BY TIMO_COD"));
    CBMoneda = moneda(campos_criterio, CMonedas);
    ESaldoini = caja(this, "ESaldoini");
    ESaldofin = caja(this, "ESaldofin");
    campos_criterio->addRow(L("Saldo inicial:"), ESaldoini);
    campos_criterio->addRow(L("Saldo final:"), ESaldofin);
    CHFiltros = new QCheckBox(L("Habilitar filtros"), this);
    CHFiltros->setObjectName(QStringLiteral("CHFiltros"));
    campos_criterio->addRow(QString(), CHFiltros);

    resultados(L("select * from movimiento_cxpagar_desde_hasta(:NIT, :DESDE, :HASTA, :MONEDA)"), QStringLiteral("MOVACREEDOR"));
    DBGridEh1->addColumn(L("TIPODOC"), L("Tipo Documento"), 80);
    DBGridEh1->addColumn(L("PREFIJO"), L("Prefijo"), 45);
    DBGridEh1->addColumn(L("NUMERO"), L("Número"), 60);
    DBGridEh1->addColumn(L("NUMPROV"), L("Nro.Prov."), 70);
    DBGridEh1->addColumn(L("FECHA"), L("Fecha"), 70);
    DBGridEh1->addColumn(L("CONCEPTO"), L("Concepto"), 220);
    DBGridEh1->addColumn(L("DEBITO"), L("Cargos"), 90).setDisplayFormat(L("#,###.00")).setFooter(kit::FooterKind::Sum);
    DBGridEh1->addColumn(L("CREDITO"), L("Descuentos/Abonos"), 90)
        .setDisplayFormat(L("#,###.00"))
        .setFooter(kit::FooterKind::Sum);
    DBGridEh1->addColumn(L("SALDO"), L("Saldo"), 90).setDisplayFormat(L("#,###.00"));
    DBGridEh1->setFooterVisible(true);
    // Removes the grid's Enter action, leaving F4, its button and the double click as the ways to
    // open a document here.
    DBGridEh1->onEnter = {};
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] {
        // While the filter row is shown a double click opens nothing; F4 still works.
        if (!DBGridEh1->filterRowVisible()) acciones([this] { consulte_documento(); });
    });
    connect(CHFiltros, &QCheckBox::toggled, DBGridEh1, &kit::Grid::setFilterRowVisible);
    // Ties the two balances to the result, so they are computed again whenever it is opened with
    // other dates or another currency. It is assigned before abra, whose loader runs the first
    // search.
    resultado->afterOpen = [this](ds::ClientDataset&) { saldos(); };

    BConsultar = boton(L("F4: Consultar"), QStringLiteral("BConsultar"), [this] { consulte_documento(); }, Qt::Key_F4);
    BAbonos = boton(L("F8: Abonos"), QStringLiteral("BAbonos"), [this] { abonos(); }, Qt::Key_F8);
    separe();
    BSalir = boton(L("Esc:Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] { EDesde->setFocus(); });
    connect(this, &kit::Window::activated, this, [this] {
        // Activation may come before the window is built or the result is open, when there is
        // nothing to read again.
        if (!construida() || !resultado->isActive()) return;
        // The row is identified by tag and id together, the same pair consulte_documento needs to
        // find a document.
        acciones([this] { relea(QStringLiteral("TIPODOC;IDDOC")); });
        DBGridEh1->setFocus();
    });

    abra({}, {}, [this] {
        QDate desde, hasta;
        if (fdm->modo_consulta) {
            desde = core::parseDate(fdm->fecha_desde).value_or(QDate());
            hasta = core::parseDate(fdm->fecha_hasta).value_or(QDate());
        }
        // One missing or unreadable date discards both, so a given start is never combined with a
        // default end.
        if (!desde.isValid() || !hasta.isValid()) {
            const QDate hoy = QDate::currentDate();
            desde = QDate(hoy.year(), hoy.month(), 1);
            // Going to the first of the next month and back one day gives the month's last day
            // whatever its length: from 1 February 2024 to 1 March, then 29 February.
            hasta = desde.addMonths(1).addDays(-1);
        }
        ENombre->setText(fdmter->nom_tercero(nit));
        // The criteria form a single record, created and posted before the search that reads it.
        criterios->createDataSet();
        criterios->append();
        criterios->field(QStringLiteral("NIT")) = nit;
        criterios->field(QStringLiteral("DESDE")) = desde;
        criterios->field(QStringLiteral("HASTA")) = hasta;
        criterios->field(QStringLiteral("MONEDA")) = 0;
        criterios->post();
        CMonedas->open();
        busque();
        // Attached after the first search, so that filling the criteria above does not ask for
        // further ones.
        for (const char* c : {"DESDE", "HASTA", "MONEDA"})
            criterios->field(QString::fromLatin1(c)).onChange = [this](ds::Field&) { pida(); };
    });
    // The mode serves one opening. Left set, it would put a later Tfconscxpagar into consultation
    // mode, as that window reads the same flag.
    fdm->modo_consulta = false;
}

void Tfmovimientos::pida() {
    // A currency change while the currency list is closed runs nothing.
    if (!CMonedas->isActive()) return;
    // The timer is bound to this window, so a search still waiting when the window is destroyed
    // does not run.
    despues(this, [this] { busque(); });
}

// Reads the dates and currency from the stored criteria, not from the editors, which is why pida
// waits until the change is stored.
void Tfmovimientos::saldos() {
    // The balance at the end of a day counts that day's movements: the opening balance of
    // the period is the one at the end of the day before its first day.
    const auto saldo = [this](const QDate& fecha) {
        const fb::Value v = fdm->Velmora.scalar(L("select saldo from saldo_proveedor(?, ?, ?)"),
                                                {nit, fecha, criterios->field(QStringLiteral("MONEDA")).value()});
        // A null balance is shown as zero.
        return v.isNull() ? Decimal(0) : v.toDecimal();
    };
    // For a period starting on 1 March 2024 this asks for the balance of 29 February.
    ESaldoini->setText(monto(saldo(criterios->field(QStringLiteral("DESDE")).asDate().addDays(-1))));
    ESaldofin->setText(monto(saldo(criterios->field(QStringLiteral("HASTA")).asDate())));
}

// A tag missing from kDestinos, or an empty one, ends in the message and closes the window, since
// there is no field or window to hand the id to.
void Tfmovimientos::consulte_documento() {
    const Destino* d = por_etiqueta(actual(QStringLiteral("TIPODOC")));
    if (!d) {
        kit::dialogs::information(L("Consulte El Documento En el Modulo Correspondiente"), this);
        closeWindow();
        return;
    }
    abra_documento(*d, actual(QStringLiteral("IDDOC")));
}

void Tfmovimientos::abonos() {
    const Destino* d = por_etiqueta(actual(QStringLiteral("TIPODOC")));
    // Rows that are themselves payments or applications, such as EGRESOS, have the flag off and F8
    // does nothing on them, without a message.
    if (d && d->abonos) abra_abonos(d->tipo, actual(QStringLiteral("IDDOC")));
}

// ---------------------------------------------------------------- payments applied

Tfabonosprv::Tfabonosprv(QWidget* parent) : TMarco(parent, QStringLiteral("Fabonosprv"), L("Abonos al documento")) {
    CAbonos = datos(QStringLiteral("CAbonos"), L("select * from abonos_documento_cxpagar(:TIPO, :ID) order by FECHA"));
    DBGridEh1 = rejilla(CAbonos, QStringLiteral("DBGridEh1"));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setRowSelect(true);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->addColumn(L("TIPODOC"), L("Tipo doc."), 70);
    DBGridEh1->addColumn(L("PREFIJO"), L("Pref."), 45);
    DBGridEh1->addColumn(L("NUMERO"), L("Número"), 60);
    DBGridEh1->addColumn(L("FECHA"), L("Fecha"), 70);
    DBGridEh1->addColumn(L("ABONO"), L("Abono"), 85).setFooter(kit::FooterKind::Sum, L("#,###.00"));
    DBGridEh1->addColumn(L("RETES"), L("Retenciones"), 85).setFooter(kit::FooterKind::Sum, L("#,###.00"));
    // The consult button works by click: the window's keys handle only Esc.
    BConsultar = boton(L("F4: Consultar"), QStringLiteral("BConsultar"), [this] { consulte(); });
    separe();
    BSalir = boton(L("ESC:Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    // Both values are copied into locals and captured by value, so the loader does not depend on
    // shared fields that another window may write.
    const QString tipo = kit::take(fdm->tipo_documento).trimmed();
    const QString id = kit::take(fdm->id_documento).trimmed();
    abra({455, 240}, {}, [this, tipo, id] {
        // A type or id that is not a number finds nothing.
        CAbonos->setParam(QStringLiteral("TIPO"), tipo.toInt());
        CAbonos->setParam(QStringLiteral("ID"), id.toInt());
        CAbonos->open();
    });
}

void Tfabonosprv::consulte() {
    // Without a current payment there is no type or id to read.
    if (!CAbonos->isActive() || CAbonos->isEmpty()) return;
    const int tipo = CAbonos->field(QStringLiteral("TIPOAB")).asInt();
    const QString id = CAbonos->field(QStringLiteral("IDAB")).asString();
    // The payer types accepted here each have a row in kDestinos, which makes the dereference
    // valid; a type added to this test needs its row there first. The abonos flag is not
    // consulted, as it is off for all three.
    if (tipo == 53 || tipo == 61 || tipo == 62) abra_documento(*por_tipo(tipo), id);
}

// ---------------------------------------------------------------- open payables

Tfconscxpagar::Tfconscxpagar(QWidget* parent)
    : TMarcoBusqueda(parent, QStringLiteral("Fconscxpagar"), L("Consulta de cuentas x pagar")),
      nit(kit::take(fdmter->nit_elegido)), consulta(fdm->modo_consulta) {
    cabecera(L("Acreedor:"), ENit, QStringLiteral("ENit"), ENombre, QStringLiteral("ENombre"), nit);
    criterios->addField(QStringLiteral("NIT"), ds::FieldType::Text, 20);
    EFecha = criterio(QStringLiteral("FECHA"), ds::FieldType::Date, 0, L("Fecha:"));
    criterios->addField(QStringLiteral("MONEDA"), ds::FieldType::Integer, 0);
    CMonedas = datos(QStringLiteral("CMonedas"), L("SELECT * FROM TIPOS_MONEDA ORDER BY TIMO_COD"));
    CBMoneda = moneda(campos_criterio, CMonedas);
    CHFiltros = new QCheckBox(L("Habilitar filtros"), this);
    CHFiltros->setObjectName(QStringLiteral("CHFiltros"));
    campos_criterio->addRow(QString(), CHFiltros);

    resultados(L("select * from cxpagar_proveedor(:NIT, :FECHA, :MONEDA)"));
    // Not opened here: consolide_filas receives it when the marked rows are stored.
    CConsolide = datos(QStringLiteral("CConsolide"), L("select * from consolide_faltantes where cefa_id = :ID"));
    DBGridEh1->addColumn(L("TIPONOM"), L("Tipo"), 70);
    DBGridEh1->addColumn(L("PREFIJO"), L("Prefijo"), 45);
    DBGridEh1->addColumn(L("NUMERO"), L("Número"), 60);
    DBGridEh1->addColumn(L("FECDOC"), L("Fecha"), 70);
    DBGridEh1->addColumn(L("VENCE"), L("Vence"), 70);
    DBGridEh1->addColumn(L("DIAS"), L("Días"), 40);
    DBGridEh1->addColumn(L("REFERENCIA"), L("Num.Prov."), 70);
    DBGridEh1->addColumn(L("CONCEPTO"), L("Concepto"), 180);
    // The std::pair written out in the first element gives the list its type; the bare braces
    // after it depend on that.
    for (auto [c, t] : {std::pair{"RTFTE", "Retefuente"}, {"RTIVA", "ReteIVA"}, {"RTICA", "ReteICA"},
                        {"DTOF", "Descuento"}, {"SALDO", "Saldo"}})
        DBGridEh1->addColumn(QString::fromLatin1(c), QString::fromLatin1(t), 85)
            .setDisplayFormat(L("#,###.00"))
            .setFooter(kit::FooterKind::Sum, L("#,###.00"));
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setMultiSelect(true);
    // The mode is fixed at creation, so Enter keeps one meaning for the window's whole life: open
    // the document in consultation, hand back the row in selection.
    DBGridEh1->onEnter = [this] { acciones([this] { consulta ? consulte_documento() : seleccione(); }); };
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] {
        if (!DBGridEh1->filterRowVisible()) acciones([this] { consulte_documento(); });
    });
    connect(CHFiltros, &QCheckBox::toggled, DBGridEh1, &kit::Grid::setFilterRowVisible);

    BSeleccionar = boton(L("Enter:Selecciona"), QStringLiteral("BSeleccionar"), [this] { seleccione(); });
    BMarcados = boton(L("F5:Seleccionar marcados"), QStringLiteral("BMarcados"), [this] { seleccione_marcados(); },
                      Qt::Key_F5);
    BConsultar = boton(L("F4: Consultar"), QStringLiteral("BConsultar"), [this] { consulte_documento(); }, Qt::Key_F4);
    BAbonos = boton(L("F8: Abonos"), QStringLiteral("BAbonos"), [this] { abonos(); }, Qt::Key_F8);
    separe();
    BSalir = boton(L("ESC: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    // The selection methods also test consulta themselves, so they do nothing in consultation mode
    // however they are called.
    BSeleccionar->setVisible(!consulta);
    BMarcados->setVisible(!consulta);
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] { EFecha->setFocus(); });
    connect(this, &kit::Window::activated, this, [this] { DBGridEh1->setFocus(); });
    // Runs on each opening of the result, so a date without open documents disables the four
    // buttons and a later one with rows enables them again. It is assigned after the buttons are
    // created and before the loader's first search.
    resultado->afterOpen = [this](ds::ClientDataset& d) {
        for (QPushButton* b : {BSeleccionar, BMarcados, BAbonos, BConsultar}) b->setEnabled(!d.isEmpty());
    };

    abra({}, {}, [this] {
        ENombre->setText(fdmter->nombre_proveedor(nit));
        criterios->createDataSet();
        criterios->append();
        criterios->field(QStringLiteral("NIT")) = nit;
        // The query starts with the documents open today; the user may then type another date.
        criterios->field(QStringLiteral("FECHA")) = QDate::currentDate();
        criterios->field(QStringLiteral("MONEDA")) = 0;
        criterios->post();
        CMonedas->open();
        busque();
        for (const char* c : {"FECHA", "MONEDA"})
            criterios->field(QString::fromLatin1(c)).onChange = [this](ds::Field&) { pida(); };
    });
}

void Tfconscxpagar::pida() {
    if (!CMonedas->isActive()) return;
    despues(this, [this] { busque(); });
}

void Tfconscxpagar::consulte_documento() {
    // An empty or non-numeric type converts to 0 and takes the message branch below.
    const int tipo = actual(QStringLiteral("TIPO")).toInt();
    if (tipo == 0) {
        kit::dialogs::information(L("No Existe un Documento a Consultar"), this);
        closeWindow();
        return;
    }
    const Destino* d = por_tipo(tipo);
    // Here the flag acts as a filter: types 51, 52, 55, 21 and 24 open their window, while 53, 61,
    // 62 and unlisted types are ignored without a message.
    if (d && d->abonos) abra_documento(*d, actual(QStringLiteral("ID")));
}

void Tfconscxpagar::abonos() {
    // An empty type means there is no current row, and so no document whose payments could be
    // listed.
    if (actual(QStringLiteral("TIPO")).isEmpty()) return;
    abra_abonos(actual(QStringLiteral("TIPO")).toInt(), actual(QStringLiteral("ID")));
}

void Tfconscxpagar::seleccione() {
    // Nothing is written in consultation mode or without a row, so the caller's fields keep what
    // they had and the window stays open.
    if (consulta || actual(QStringLiteral("TIPO")).isEmpty()) return;
    fdm->tipo_doc_elegido = actual(QStringLiteral("TIPO"));
    fdm->nombre_tipo_elegido = actual(QStringLiteral("TIPONOM"));
    fdm->prefijo_doc_elegido = actual(QStringLiteral("PREFIJO"));
    fdm->numero_doc_elegido = actual(QStringLiteral("NUMERO"));
    // The same field carries the id to Tfabonosprv, so a selection replaces what an earlier F8 may
    // have left in it.
    fdm->id_documento = actual(QStringLiteral("ID"));
    closeWindow();
}

void Tfconscxpagar::seleccione_marcados() {
    if (consulta) return;
    const std::vector<int> marcadas = DBGridEh1->markedRows();
    // With no row marked, the window closes and id_consolidacion is left untouched.
    if (!marcadas.empty()) {
        // One apply: a refused one leaves no run id and the window open with its marks.
        const std::optional<int> id = consolide_filas(*CConsolide, *resultado, marcadas, 62);
        if (!id) return;
        // Written only after the rows were stored, so the caller does not receive the id of a
        // refused run.
        fdm->id_consolidacion = *id;
    }
    closeWindow();
}
