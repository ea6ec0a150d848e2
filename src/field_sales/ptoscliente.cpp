/*
 * Shows one customer's points ledger for a period with the accumulated and expiring totals, loads
 * initial balances, and prints or exports a points report over a range of customers. The customer
 * is fixed when the window is built, and each change of either date rereads the ledger. The import
 * and report panels stay hidden until asked for, and F2 and Esc change meaning with the import
 * panel. The customer search answers through a shared field, so the window remembers which report
 * box asked.
 */
#include "field_sales/ptoscliente.h"

#include "field_sales/puntos.h"
#include "masterdata/fdmter.h"
#include "platform/core/decimal.h"
#include "platform/core/delimited.h"
#include "platform/core/literal.h"
#include "platform/grid/grid_export.h"
#include "platform/kit/leave.h"
#include "platform/page/job.h"
#include "platform/page/listing.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>

VELMORA_REGISTRE_VENTANA(Tfptoscliente)

namespace {

using puntos::fecha;

QLineEdit* caja(QWidget* dueno, const char* nombre) {
    auto* e = new QLineEdit(dueno);
    e->setObjectName(QString::fromLatin1(nombre));
    return e;
}

} // namespace

Tfptoscliente::Tfptoscliente(QWidget* parent) : TMarcoPuntos(parent, "Fptoscliente", "Puntos por cliente") {
    // Read and emptied at once, so the customer stays fixed for this window's life whatever other
    // windows put there later.
    cliente_ = kit::take(fdmter->nit_consulta);
    const QDate hoy = QDate::currentDate();
    CPuntos = datos("CPuntos",
                    "select p.*, left(t.tido_nomcorto, 10) as operacion from puntos_cliente p "
                    "left join tipo_documento t on t.tido_cod = p.ptcl_tipodoc "
                    "where p.ptcl_nit = :NIT and p.ptcl_fecha >= :DESDE and p.ptcl_fecha <= :HASTA "
                    "order by p.ptcl_fecha, p.ptcl_id");
    // Has no statement of its own; reporte supplies the complete SQL each time.
    CReporte = datos("CReporte", "");

    // ---- header: totals and period
    EAcumulados = caja(this, "EAcumulados");
    EPorvencer = caja(this, "EPorvencer");
    for (QLineEdit* e : {EAcumulados, EPorvencer}) e->setReadOnly(true);
    // The period starts as the whole current month: in February of a leap year it runs from day 1
    // to day 29.
    Fechain = fecha(this, "Fechain", QDate(hoy.year(), hoy.month(), 1));
    Fechafin = fecha(this, "Fechafin", QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
    CBFiltros = new QCheckBox("Habilitar filtros", this);
    CBFiltros->setObjectName("CBFiltros");
    auto* cabeza = new QFormLayout;
    cabeza->addRow("Puntos acumulados", en_fila({EAcumulados, new QLabel("Puntos por vencer", this), EPorvencer}));
    cabeza->addRow("Fecha Inicial:", en_fila({Fechain, new QLabel("Fecha Final:", this), Fechafin, CBFiltros}));
    cuerpo()->addLayout(cabeza);

    DBGridEh1 = rejilla(CPuntos, "DBGridEh1", "Puntos");
    DBGridEh1->addColumn("PTCL_FECHA", "Fecha", 80);
    DBGridEh1->addColumn("OPERACION", "Operación", 90);
    DBGridEh1->addColumn("PTCL_SALDO", "Saldo inicio dia", 100);
    DBGridEh1->addColumn("PTCL_DB", "Débitos", 90);
    DBGridEh1->addColumn("PTCL_CR", "Créditos", 90);
    DBGridEh1->setReadOnly(true);
    connect(CBFiltros, &QCheckBox::toggled, this, [this](bool si) { DBGridEh1->setFilterRowVisible(si); });
    DBNavigator1 = navegador(CPuntos, "DBNavigator1", kit::NavMoves | kit::NavRefresh, false);
    cuerpo()->addWidget(DBNavigator1);

    // ---- initial points
    ESaldo = importacion(hoy, true, [this] { importe(); });

    // ---- report
    PReporte = new QGroupBox("Rangos del reporte", this);
    PReporte->setObjectName("PReporte");
    EDesde = caja(PReporte, "EDesde");
    EHasta = caja(PReporte, "EHasta");
    RBNit = new QRadioButton("NIT", PReporte);
    RBNit->setObjectName("RBNit");
    RBNit->setChecked(true);
    RBNombre = new QRadioButton("Nombre", PReporte);
    RBNombre->setObjectName("RBNombre");
    ECorte = fecha(PReporte, "ECorte", hoy);
    CBSinPuntos = new QCheckBox("Incluir clientes sin puntos", PReporte);
    CBSinPuntos->setObjectName("CBSinPuntos");
    SpeedButton11 = new QPushButton("F2: Imprimir", PReporte);
    SpeedButton11->setObjectName("SpeedButton11");
    BExportar = new QPushButton("F4: Exportar", PReporte);
    BExportar->setObjectName("BExportar");
    BSalirRep = new QPushButton("Esc: Salir", PReporte);
    BSalirRep->setObjectName("BSalirRep");
    auto* orden = new QGroupBox(" Ordenamiento ", PReporte);
    auto* fo = new QHBoxLayout(orden);
    fo->addWidget(RBNit);
    fo->addWidget(RBNombre);
    auto* fr = new QFormLayout(PReporte);
    fr->addRow("Rango de terceros", en_fila({new QLabel("Desde:", PReporte), EDesde, new QLabel("Hasta:", PReporte), EHasta}));
    fr->addRow(orden);
    fr->addRow("Corte:", en_fila({ECorte, CBSinPuntos}));
    fr->addRow(en_fila({SpeedButton11, BExportar, BSalirRep}));
    PReporte->hide();
    cuerpo()->addWidget(PReporte);
    doble_clic(EDesde, [this] { busque_cliente(EDesde); });
    doble_clic(EHasta, [this] { busque_cliente(EHasta); });
    // Leaving the upper box empty means one customer: with "800" in the lower box the range
    // becomes 800 to 800. An entered upper limit is kept.
    kit::onEditingFinished(EHasta, this, [this] {
        if (EHasta->text().isEmpty() && !EDesde->text().isEmpty()) EHasta->setText(EDesde->text());
    });
    connect(SpeedButton11, &QPushButton::clicked, this, [this] { reporte(false); });
    connect(BExportar, &QPushButton::clicked, this, [this] { reporte(true); });
    connect(BSalirRep, &QPushButton::clicked, this, [this] {
        CReporte->close();
        PReporte->hide();
    });

    // ---- buttons
    BRedimir = boton("F5: Redimir", "BRedimir", [this] {
        if (!fdm->valide_acceso("FACTURACION", 13)) return;
        // The redemption window is handed this customer through the shared field that this
        // constructor emptied.
        fdmter->nit_consulta = cliente_;
        ventanas::abra("Tfredimirptos");
    }, Qt::Key_F5);
    BPremios = boton("F6:Premios", "BPremios", [this] { con_derecho("Tfpremios"); }, Qt::Key_F6);
    BDias = boton("F7:Días especiales", "BDias", [this] { con_derecho("Tfptosdiasesp"); }, Qt::Key_F7);
    BArticulos = boton("F8: Artículos", "BArticulos", [this] { con_derecho("Tfptosarti"); }, Qt::Key_F8);
    BIniciales = boton("F9: Iniciales", "BIniciales", [this] {
        if (!fdm->valide_acceso("FACTURACION", 13)) return;
        // The date goes back to today at each opening of the panel, so one used for an earlier
        // import is not carried over.
        EFecha->setDate(QDate::currentDate());
        PImportar->show();
        EFecha->setFocus();
    }, Qt::Key_F9);
    separe();
    BReporte = boton("F2: Reporte", "BReporte", [this] {
        ECorte->setDate(QDate::currentDate());
        PReporte->show();
    });
    // Given no key here because Esc first has to hide an open import panel; the binding below
    // decides between the two.
    BCerrar = boton("Esc:Cerrar", "BCerrar", [this] { closeWindow(); });
    // F2 acts only while the import panel is open. isHidden reads the panel's own state, whereas
    // isVisible would also depend on its parent being shown.
    bindKey(Qt::Key_F2, [this] {
        if (!PImportar->isHidden()) acciones([this] { importe(); });
    });
    bindKey(Qt::Key_Escape, [this] {
        if (!PImportar->isHidden()) PImportar->hide();
        else closeWindow();
    });
    // Connected after the boxes received their starting dates, so the first reading is left to the
    // opening step below.
    connect(Fechain, &kit::DateBox::dateChanged, this, [this] { acciones([this] { lea_libro(); }); });
    connect(Fechafin, &kit::DateBox::dateChanged, this, [this] { acciones([this] { lea_libro(); }); });
    // The customer picked in the customer search comes into the report box it was asked for.
    connect(this, &kit::Window::activated, this, [this] {
        // A customer picked for another purpose is left in the shared field, since no box is
        // waiting. After a search without a pick, the box stays remembered for the next one.
        if (!caja_elegida_ || fdmter->nit_elegido.isEmpty()) return;
        caja_elegida_->setText(kit::take(fdmter->nit_elegido));
        caja_elegida_ = nullptr;
    });

    abra({640, 518}, {}, [this] {
        lea_libro();
        // Computed once, up to the end date the window opens with; a later change of period
        // rereads the ledger but not these totals. Without a result both boxes stay blank.
        const std::optional<puntos::Totales> t = puntos::totales(cliente_, Fechafin->date());
        EAcumulados->setText(t ? QString::number(t->acumulados.toInt64()) : QString());
        EPorvencer->setText(t ? QString::number(t->por_vencer.toInt64()) : QString());
    });
}

// The new parameters take effect only on reopening. Both dates belong to the period.
void Tfptoscliente::lea_libro() {
    CPuntos->close();
    CPuntos->setParam("NIT", cliente_);
    CPuntos->setParam("DESDE", Fechain->date());
    CPuntos->setParam("HASTA", Fechafin->date());
    CPuntos->open();
}

// One right guards the three plan lists; redemption and initial points test the same one in their
// own handlers.
void Tfptoscliente::con_derecho(const char* clase) {
    if (!fdm->valide_acceso("FACTURACION", 13)) return;
    ventanas::abra(QString::fromLatin1(clase));
}

void Tfptoscliente::busque_cliente(QLineEdit* c) {
    // Noted before the search opens, because the answer arrives later, at an activation, with
    // nothing in it to tell the two boxes apart.
    caja_elegida_ = c;
    ventanas::abra("Tfbuscclie");
}

// A file name takes precedence: when one is given, the typed balance is not looked at.
void Tfptoscliente::importe() {
    const QString archivo = EArchivo->text().trimmed();
    if (!archivo.isEmpty()) return importe_archivo(archivo);
    grabe_saldo();
}

namespace {

// Type 31 with document 0 marks an initial balance, and grabe_saldo finds the row again by that
// pair, so both places must change together. The values are bound in the order tax id, date,
// points.
const char* const kInsercion = "insert into puntos_cliente (ptcl_id, ptcl_nit, ptcl_fecha, ptcl_tipodoc, ptcl_iddoc, "
                               "ptcl_db, ptcl_cr, ptcl_saldo) values (0, ?, ?, 31, 0, ?, 0, 0)";

} // namespace

void Tfptoscliente::importe_archivo(const QString& archivo) {
    const std::optional<std::vector<puntos::Inicial>> filas =
        puntos::lea_iniciales(archivo, PBProgreso, false, {}, this);
    // Without a list nothing is written and the panel stays open. A list with no rows skips the
    // loop, so the division by its size is never reached.
    if (!filas) return;
    // One row at a time: a refused tax id is reported and the rest go on.
    for (size_t i = 0; i < filas->size(); ++i) {
        acciones([&] { fdm->Velmora.exec(L(kInsercion), {(*filas)[i].clave, EFecha->date(), (*filas)[i].puntos}); });
        // Writing moves the bar through its upper half: four rows give 62, 75, 87 and 100.
        // Multiplying before dividing matters, as 1 / 4 alone would be 0 in whole numbers.
        PBProgreso->setValue(50 + int((i + 1) * 50 / filas->size()));
    }
    kit::dialogs::information("Importación finalizada.", this);
    PImportar->hide();
}

// Saving twice for the same day leaves one row: 100 and then 150 ends as 150. Text that is not a
// number is told and nothing is written.
void Tfptoscliente::grabe_saldo() {
    const std::optional<Decimal> saldo = Decimal::parseTyped(ESaldo->text().trimmed(), 2);
    if (!saldo) {
        kit::dialogs::information("El saldo inicial no es un número.", this);
        return;
    }
    const QDate dia = EFecha->date();
    // Only the initial row of the day is replaced; an invoice's points of that day stay.
    const fb::Value id = fdm->Velmora.scalar("select first 1 ptcl_id from puntos_cliente where ptcl_nit = ? and "
                                             "ptcl_fecha = ? and ptcl_tipodoc = 31 and ptcl_iddoc = 0 order by ptcl_id",
                                             {cliente_, dia});
    // The first balance of the day is inserted; a later one changes only the points of the row
    // found.
    if (id.isNull())
        fdm->Velmora.exec(L(kInsercion), {cliente_, dia, *saldo});
    else
        fdm->Velmora.exec("update puntos_cliente set ptcl_db = ? where ptcl_id = ?", {*saldo, id});
}

void Tfptoscliente::reporte(bool exportar) {
    bool cerrar = true;
    acciones([&] {
        // Two empty boxes stand for a wide range, from "0" to "zz", and the boxes show it. If only
        // one is empty, the limits go to the query as they are.
        if (EDesde->text().isEmpty() && EHasta->text().isEmpty()) {
            EDesde->setText("0");
            EHasta->setText("zz");
        }
        // An ORDER BY column cannot be a bound parameter, so it is joined to the text from two
        // fixed strings; the limits typed by the user are bound.
        const QString orden = RBNombre->isChecked() ? QStringLiteral(" order by nombre") : QStringLiteral(" order by nit");
        CReporte->close();
        CReporte->openSql("select * from reporte_puntos(:DESDE, :HASTA, :CORTE, :TODOS)" + orden,
                          {{"DESDE", EDesde->text()},
                           {"HASTA", EHasta->text()},
                           {"CORTE", ECorte->date()},
                           {"TODOS", CBSinPuntos->isChecked() ? "S" : "N"}});
        if (CReporte->isEmpty()) {
            kit::dialogs::information("No se encontraron datos que cumplan con los rangos.", this);
            return;
        }
        if (exportar) {
            // Built at the first export and reused afterwards. It stays hidden and serves only to
            // give the export its columns and titles.
            if (!GReporte) {
                GReporte = rejilla(CReporte, "GReporte", "Ptosclien", false);
                GReporte->hide();
                GReporte->addColumn("NIT", "NIT", 90);
                GReporte->addColumn("NOMBRE", "Nombre", 200);
                GReporte->addColumn("DIRECCION", "Dirección", 200);
                GReporte->addColumn("TELEFONO", "Teléfono", 100);
                GReporte->addColumn("PTACUM", "Acumulados", 80);
                GReporte->addColumn("PTVENCER", "Por vencer", 80);
            }
            // The export writes the selected rows, so without this the file would not hold the
            // whole report.
            GReporte->selectAllRows();
            QString filtro;
            const QString nombre = kit::dialogs::saveFileName("Guardar", "Ptosclien",
                                                              kit::exportFilters().join(";;"), this, &filtro);
            if (nombre.isEmpty()) return;
            // The format follows the filter chosen in the dialog, then the extension of the name,
            // then plain text. With no recognised filter, a known extension in the typed name
            // decides.
            const kit::ExportFormat formato =
                kit::formatOfFilter(filtro).value_or(kit::formatOfName(nombre).value_or(kit::ExportFormat::Text));
            QString error;
            if (!kit::exportRows(*GReporte, GReporte->selectedRows(), kit::withExtension(nombre, formato), formato,
                                 &error))
                kit::dialogs::error(error, this);
            return;
        }
        // The printed columns are declared apart from those of the export grid, so a new report
        // column has to be added in both places.
        page::Listing l(CReporte);
        l.setText("NomCia", fdm->configuracion("GENERAL", "GENERAL", L("NOMBRE COMPAÑIA")));
        l.setText("Compania", l.text("NomCia"));
        l.setText("Usuario", fdm->nombre_usuario);
        l.setText("Titulo", "Puntos por cliente");   // the layout "ptosclientes"
        l.addColumn("NIT", "NIT", 1.0).code = true;
        l.addColumn("NOMBRE", "Nombre", 2.2);
        l.addColumn("DIRECCION", "Dirección", 1.8);
        l.addColumn("TELEFONO", "Teléfono", 1.0);
        l.addColumn("PTACUM", "Acumulados", 0.8, Qt::AlignRight);
        l.addColumn("PTVENCER", "Por vencer", 0.8, Qt::AlignRight);
        l.totals = false;
        page::Job job;
        l.prepare(job);
        job.title = "Puntos por cliente";
        job.parent = this;
        job.run();
    });
    if (cerrar) closeWindow();
}
